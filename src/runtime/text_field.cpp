/*
 * Copies text into fixed-size record fields and reads it back as views, trimming or upper-casing
 * on request. Both assignments fill the field to its last byte, so no bytes of an older, longer
 * value remain, and then judge the part of the value that did not fit.
 */
#include "runtime/text_field.h"

#include <algorithm>
#include <cstring>

namespace brenvik::runtime {
namespace {

bool only_blanks(std::string_view text) {
  return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::string_view clip(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool assign_string(std::span<char> field, std::string_view value) {
  const std::size_t kept = std::min(field.size(), value.size());
  std::copy_n(value.data(), kept, field.data());
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), ' ');
  // With a field of 3 bytes, "abc  " gives true, since only blanks were cut, and "abcd" gives
  // false.
  return only_blanks(value.substr(kept));
}

std::string_view string_value(std::span<const char> field) {
  return {field.data(), field.size()};
}

std::string_view string_clipped(std::span<const char> field) { return clip(string_value(field)); }

bool assign_cstring(std::span<char> field, std::string_view value) {
  // Without this exit, size() - 1 below would wrap around to a huge length.
  if (field.empty()) return only_blanks(value);
  // find() gives npos when there is no NUL, and min() turns that into the full length.
  const std::size_t text_end = std::min(value.find('\0'), value.size());
  const std::size_t kept = std::min(text_end, field.size() - 1);
  std::copy_n(value.data(), kept, field.data());
  // kept is at most size - 1, so this writes at least one byte, the terminator.
  std::fill(field.begin() + static_cast<std::ptrdiff_t>(kept), field.end(), '\0');
  return only_blanks(value.substr(kept));
}

std::string_view cstring_value(std::span<const char> field) {
  const void* nul = std::memchr(field.data(), '\0', field.size());
  const std::size_t length =
      nul == nullptr ? field.size() : static_cast<std::size_t>(static_cast<const char*>(nul) - field.data());
  return {field.data(), length};
}

std::string_view cstring_clipped(std::span<const char> field) { return clip(cstring_value(field)); }

char upper_1252(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 0x20);
  // For example E9 becomes C9. F7 lies inside the range but is not a letter, so it falls through
  // and stays as it is.
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0xFF: return '\x9F';
    case 0x9A: return '\x8A';
    case 0x9C: return '\x8C';
    case 0x9E: return '\x8E';
    default: return c;
  }
}

std::string upper_1252(std::string_view text) {
  std::string out(text);
  upper_1252_in_place(out);
  return out;
}

void upper_1252_in_place(std::span<char> text) {
  for (char& c : text) c = upper_1252(c);
}

}  // namespace brenvik::runtime
