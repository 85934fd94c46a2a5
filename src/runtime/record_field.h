#pragma once
// Integer fields of a record image: LONG (4 bytes, signed), SHORT (2, signed),
// USHORT (2, unsigned) and BYTE (1, unsigned), all little-endian. The image is
// a file format, so these never depend on the host's byte order or alignment.

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>

namespace brenvik::runtime {

template <typename T>
T load_le(std::span<const std::uint8_t> image, std::size_t offset) {
  std::make_unsigned_t<T> v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    v = static_cast<std::make_unsigned_t<T>>(v | (static_cast<std::make_unsigned_t<T>>(image[offset + i]) << (8 * i)));
  return static_cast<T>(v);
}

template <typename T>
void store_le(std::span<std::uint8_t> image, std::size_t offset, T value) {
  auto v = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) image[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::int32_t load_long(std::span<const std::uint8_t> image, std::size_t offset) {
  return load_le<std::int32_t>(image, offset);
}
inline std::int16_t load_short(std::span<const std::uint8_t> image, std::size_t offset) {
  return load_le<std::int16_t>(image, offset);
}
inline std::uint16_t load_ushort(std::span<const std::uint8_t> image, std::size_t offset) {
  return load_le<std::uint16_t>(image, offset);
}
inline void store_long(std::span<std::uint8_t> image, std::size_t offset, std::int32_t v) { store_le(image, offset, v); }
inline void store_short(std::span<std::uint8_t> image, std::size_t offset, std::int16_t v) { store_le(image, offset, v); }
inline void store_ushort(std::span<std::uint8_t> image, std::size_t offset, std::uint16_t v) {
  store_le(image, offset, v);
}

}  // namespace brenvik::runtime
