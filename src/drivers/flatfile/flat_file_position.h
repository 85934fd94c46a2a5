#pragma once
// The flat-file drivers give and take record positions as 1-based byte
// offsets held in 32 bits, 0 meaning "no position". The buffer works in
// 0-based file offsets; these convert between the two without ever cutting a
// value that does not fit.

#include <cstdint>
#include <optional>

namespace brenvik::flatfile {

inline constexpr std::uint32_t kNoPosition = 0;

// The position of the byte at `offset`; none when it lies beyond what a
// position can express (offset 4294967295 and up).
constexpr std::optional<std::uint32_t> position_of(std::uint64_t offset) noexcept {
  if (offset >= UINT32_MAX) return std::nullopt;
  return static_cast<std::uint32_t>(offset + 1);
}

// The file offset a position names; none for kNoPosition.
constexpr std::optional<std::uint64_t> offset_of(std::uint32_t position) noexcept {
  if (position == kNoPosition) return std::nullopt;
  return static_cast<std::uint64_t>(position) - 1;
}

}  // namespace brenvik::flatfile
