#pragma once
// The runtime's open-mode word as the table engine reads it: access in bits
// 0-1, sharing in bits 4-6, and two engine bits that say "create".

namespace brenvik::table::open_mode {

inline constexpr int kAccessMask = 0x03;
inline constexpr int kReadOnly = 0x00;
inline constexpr int kWriteOnly = 0x01;
inline constexpr int kReadWrite = 0x02;

inline constexpr int kSharingMask = 0x70;
inline constexpr int kDenyAll = 0x10;
inline constexpr int kDenyWrite = 0x20;
inline constexpr int kDenyRead = 0x30;
inline constexpr int kDenyNone = 0x40;

inline constexpr int kCreate = 0x100;        // open through the engine's own create path
inline constexpr int kCreateAlways = 0x200;  // with kCreate: an existing file is cut to 0 bytes

// The mode of a file opened with `current` once it is opened again with
// `requested`: the common access (read/write when they differ); the sharing
// when equal, the other one when either side is deny none, deny all
// otherwise. A sharing of 0 counts as deny none. The create bits are dropped:
// a reopen never creates.
int merge(int current, int requested) noexcept;

}  // namespace brenvik::table::open_mode
