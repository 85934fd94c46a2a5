#pragma once
// Text fields of a record image, in Windows-1252 bytes.
//   STRING(n):  exactly n bytes, padded with blanks, no terminator.
//   CSTRING(n): at most n-1 bytes of text, then NUL; the bytes after the NUL
//               are zero, so that equal values give equal record images.
// Assignment truncates, as these fields do, but tells the caller whether
// anything that mattered was cut (a cut that removes only blanks does not
// count), so that a caller that must not lose text can refuse the value.
//
// The views returned point into the field's bytes: they live as long as the
// buffer and see later changes to it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brenvik::runtime {

// The bytes of a text field inside a record image (writable, and read-only).
inline std::span<char> text_bytes(std::span<std::uint8_t> image, std::size_t offset,
                                  std::size_t size) {
  return {reinterpret_cast<char*>(image.data() + offset), size};
}
inline std::span<const char> text_bytes_view(std::span<const std::uint8_t> image,
                                             std::size_t offset, std::size_t size) {
  return {reinterpret_cast<const char*>(image.data() + offset), size};
}

// Without its trailing blanks (only ' ' is a blank).
std::string_view clip(std::string_view text);

// STRING(n): copies `value` and pads with blanks. Returns false when a byte
// other than a blank had to be cut.
bool assign_string(std::span<char> field, std::string_view value);
// The whole field as stored, blanks included.
std::string_view string_value(std::span<const char> field);
// The field without its trailing blanks.
std::string_view string_clipped(std::span<const char> field);

// CSTRING(n): copies at most n-1 bytes of `value`, the NUL, then zeros.
// Returns false when a byte other than a blank had to be cut; an embedded NUL
// ends the stored text and counts as cut. A CSTRING(0) holds nothing.
bool assign_cstring(std::span<char> field, std::string_view value);
// The text before the NUL; a damaged field without a NUL gives all its bytes.
std::string_view cstring_value(std::span<const char> field);
// The same without trailing blanks.
std::string_view cstring_clipped(std::span<const char> field);

// Upper case in Windows-1252: ASCII letters, the accented letters E0-FE (not
// the division sign F7) less 0x20, y-diaeresis FF -> 9F, and the caron and
// ligature letters 9A -> 8A, 9C -> 8C, 9E -> 8E. Sharp s (DF) and micro (B5)
// have no single-byte capital and stay.
char upper_1252(char c);
std::string upper_1252(std::string_view text);
void upper_1252_in_place(std::span<char> text);

}  // namespace brenvik::runtime
