#pragma once
// Where things lie in a table file: a 512-byte header, then 256-byte blocks.
// Block n starts at n * 256 + 512. A page of size class k occupies k
// consecutive blocks, k = 1 .. 59.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace brenvik::table {

inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kBlockSize = 256;
inline constexpr int kSizeClassCount = 60;  // classes 0 .. 59; class 0 is never used
inline constexpr int kMaxSizeClass = 59;
inline constexpr std::size_t kMaxPageBytes = kMaxSizeClass * kBlockSize;  // 15104

// Home offsets and journal bounds are stored as u32, so no block may start or
// end past 4 GiB - 1. This is the largest block number whose end is addressable
// (and the largest value of a region end).
inline constexpr std::uint32_t kMaxBlockEnd =
    static_cast<std::uint32_t>((UINT32_MAX - kHeaderSize) / kBlockSize);

constexpr std::uint64_t round256(std::uint64_t n) { return (n + kBlockSize - 1) / kBlockSize * kBlockSize; }

constexpr std::uint64_t block_offset(std::uint32_t block) {
  return static_cast<std::uint64_t>(block) * kBlockSize + kHeaderSize;
}

// The block that starts at `offset`; none for an offset inside the header, one
// not on a block boundary, or one past the addressable range.
constexpr std::optional<std::uint32_t> offset_block(std::uint64_t offset) {
  if (offset < kHeaderSize || (offset - kHeaderSize) % kBlockSize != 0) return std::nullopt;
  std::uint64_t block = (offset - kHeaderSize) / kBlockSize;
  if (block >= kMaxBlockEnd) return std::nullopt;
  return static_cast<std::uint32_t>(block);
}

// Bytes a page of `size_class` occupies, 0 for a class outside 1 .. 59.
constexpr std::size_t size_class_bytes(int size_class) {
  return size_class >= 1 && size_class <= kMaxSizeClass ? static_cast<std::size_t>(size_class) * kBlockSize : 0;
}

}  // namespace brenvik::table
