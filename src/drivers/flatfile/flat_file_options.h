#pragma once
// The options of the flat-file drivers, FILEBUFFERS and QUICKSCAN, as the
// FILE's driver string sets them at OPEN ("/FILEBUFFERS=10") and as SEND
// asks for or changes them ("QUICKSCAN=ON").

#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

// FILEBUFFERS asks for n x 512 bytes; above this n (or below 0) it asks for
// the most the buffer can be.
inline constexpr long long kMaxFileBuffers = 8388607;
inline constexpr std::uint32_t kLargestBuffer = 4294967263u;  // 2^32 - 33

// One option: answers its value before any change ("" for a name that is
// no option). `value` none asks only; an empty value changes nothing.
std::string flat_file_option(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view name,
                             std::optional<std::string_view> value);

// Option names and ON/OFF values are known whatever their letter case: the
// text upper-cased, and whether `text` begins with the upper-case `prefix`.
std::string option_upper(std::string_view text);
bool option_begins_with(std::string_view text, std::string_view prefix);

// A SEND text that is no command: upper-cased, then one option.
std::string send_flat_file_option(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view text);

// Every option of a driver string, in order; answers are dropped.
void apply_driver_string(drivers::DrvFCB& block, FlatFileDriverState& state, std::string_view driver_string);

}  // namespace brenvik::flatfile
