#pragma once
// The runtime's open-mode word as the flat-file drivers pass it through:
// access in bits 0-1, sharing in bits 4-6. Also how an open's failure becomes
// the number the drivers answer.

#include <string>
#include <system_error>

#include "platform/file_port.h"

namespace brenvik::flatfile::open_mode {

inline constexpr int kAccessMask = 0x03;
inline constexpr int kReadOnly = 0x00;
inline constexpr int kWriteOnly = 0x01;
inline constexpr int kReadWrite = 0x02;

inline constexpr int kSharingMask = 0x70;
inline constexpr int kDenyAll = 0x10;
inline constexpr int kDenyWrite = 0x20;
inline constexpr int kDenyRead = 0x30;
inline constexpr int kDenyNone = 0x40;

// Read only for access 0; anything else is opened read/write, because the
// port has no write-only handle.
platform::FileAccess access_of(int mode) noexcept;
// Sharing 0 and 0x40 deny none; the undefined values 0x50 to 0x70 deny all,
// the safe reading of a word we do not understand.
platform::FileShare share_of(int mode) noexcept;

// 0 for no error; 45 for a name the system cannot take, 3 for a bad path or a
// missing folder, 5 for a sharing conflict, else the system error number.
int open_error_number(const std::string& name, std::error_code error);

// Whether the system can be asked to open `name` at all: not empty and
// without a NUL byte (which would silently cut the name).
bool usable_name(const std::string& name) noexcept;

}  // namespace brenvik::flatfile::open_mode
