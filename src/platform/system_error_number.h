#pragma once
// The runtime's error codes and the files' stored error fields are defined
// against the Windows system error numbers (2 file not found, 5 access denied,
// 112 disk full, ...). This turns an errno-based error into that number so the
// layers above can answer what they always answered.

#include <system_error>

namespace brenvik::platform {

namespace system_error_number {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kSharingViolation = 32;
inline constexpr int kLockViolation = 33;
inline constexpr int kFileExists = 80;
inline constexpr int kInvalidParameter = 87;
inline constexpr int kDiskFull = 112;
inline constexpr int kInvalidName = 123;
inline constexpr int kBadPathname = 161;
inline constexpr int kIoDevice = 1117;
}  // namespace system_error_number

// 0 for no error. An errno without a counterpart answers kAccessDenied, the
// code every caller already treats as "the system refused".
int to_system_error_number(std::error_code error) noexcept;

}  // namespace brenvik::platform
