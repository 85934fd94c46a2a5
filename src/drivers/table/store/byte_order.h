#pragma once
// Fixed-width numbers in byte strings. Table files are little-endian except
// the parts of keys that must sort as plain bytes, which are big-endian.
// Callers check lengths against the structure they parse (and raise the
// structure's engine status); the check here is only a backstop that turns a
// missed caller check into std::out_of_range instead of a stray read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace brenvik::table {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
using MutableByteView = std::span<std::uint8_t>;

namespace detail {
inline void require_bytes(std::size_t size, std::size_t at, std::size_t width) {
  if (at > size || size - at < width) throw std::out_of_range("byte access past the end of a buffer");
}
}  // namespace detail

inline std::uint16_t load_le16(ByteView b, std::size_t at) {
  detail::require_bytes(b.size(), at, 2);
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline std::uint32_t load_le32(ByteView b, std::size_t at) {
  detail::require_bytes(b.size(), at, 4);
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::uint16_t load_be16(ByteView b, std::size_t at) {
  detail::require_bytes(b.size(), at, 2);
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

inline std::uint32_t load_be32(ByteView b, std::size_t at) {
  detail::require_bytes(b.size(), at, 4);
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

inline void store_le16(MutableByteView b, std::size_t at, std::uint16_t v) {
  detail::require_bytes(b.size(), at, 2);
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline void store_le32(MutableByteView b, std::size_t at, std::uint32_t v) {
  detail::require_bytes(b.size(), at, 4);
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void store_be16(MutableByteView b, std::size_t at, std::uint16_t v) {
  detail::require_bytes(b.size(), at, 2);
  b[at] = static_cast<std::uint8_t>(v >> 8);
  b[at + 1] = static_cast<std::uint8_t>(v);
}

inline void store_be32(MutableByteView b, std::size_t at, std::uint32_t v) {
  detail::require_bytes(b.size(), at, 4);
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// Appending forms, for building byte strings front to back.
inline void append_le16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void append_le32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void append_be16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

inline void append_be32(Bytes& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace brenvik::table
