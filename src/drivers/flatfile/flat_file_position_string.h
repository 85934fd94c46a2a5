#pragma once
// The position string of the DOS and ASCII drivers: the record's pointer as
// four bytes, least significant first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik::flatfile {

inline constexpr std::size_t kPositionSize = 4;

inline std::string position_of_pointer(std::uint32_t pointer) {
  std::string text(kPositionSize, '\0');
  for (std::size_t i = 0; i < kPositionSize; ++i) text[i] = static_cast<char>((pointer >> (8 * i)) & 0xFF);
  return text;
}

// None for a string that is not four bytes long.
inline std::optional<std::uint32_t> pointer_of_position(std::string_view text) {
  if (text.size() != kPositionSize) return std::nullopt;
  std::uint32_t pointer = 0;
  for (std::size_t i = 0; i < kPositionSize; ++i)
    pointer |= std::uint32_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return pointer;
}

}  // namespace brenvik::flatfile
