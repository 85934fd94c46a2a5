#pragma once
// The transmitter: the one record of the organization that sends the return
// (transmitter_record.h finds it whatever its number). Its form adds the record when the file is empty and changes it
// otherwise; it never deletes. The Quebec part and the RL-1 serial numbers
// are shown but not changed here.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

// Of the product's registration: shown in the form's RL-1 group, and the
// first laser serial number given to a record that holds none yet.
inline constexpr const char* kCertificationNumber = "RQ-15-T4E-027";
inline constexpr std::int32_t kFirstLaserSerial = 15270001;
// A stored serial number below this is no serial number yet.
inline constexpr std::int32_t kLowestSerial = 10000000;

// Runs on the calling thread; answers its response.
std::uint8_t UpdateTransmitter(runtime::WindowSystem& system);

}  // namespace brenvik::records
