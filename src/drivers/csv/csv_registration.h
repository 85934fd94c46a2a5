#pragma once
// The registration record of the comma-delimited driver BASIC. Its limits
// and block sizes are the text driver's: the same flat-file core carries it.

#include "drivers/base/registration_record.h"

namespace brenvik::csv {

inline constexpr drivers::RegistrationDescription kCsvDriverDescription{
    .driver_name = "BASIC",
    .editor_library = "",
    .notice = "Brenvik comma-delimited driver",
    .description = "BASIC (Comma Delimited)",
    .feature_bits = 0x04800005,
    .limits16 = {65279, 65278, 65279},
    .limits32 = {0x7FFFFFFF, 0x7FFFFFFE, 0x7FFFFFFF},
    .capability_byte = 255,
    .capability_word = 0,
    .extra_limits16 = {0, 0},
    .field_block_size = 50,
    .key_block_size = 33,
    .memo_block_size = 28,
    .file_block_size = 220,
    .second_library = "",
};

inline constexpr drivers::RegistrationImage kCsvDriverRegistration =
    drivers::build_registration_image(kCsvDriverDescription);

}  // namespace brenvik::csv
