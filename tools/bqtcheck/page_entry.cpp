/*
 * Orders keys and turns them into text for report lines, either as quoted ASCII with escapes or as
 * plain hex.
 */
#include "bqtcheck/page_entry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace brenvik::bqtcheck {

int compare_keys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t common = std::min(a.size(), b.size());
  // An empty span may hold a null pointer, which memcmp must not get even for length 0.
  if (common > 0) {
    const int by_bytes = std::memcmp(a.data(), b.data(), common);
    if (by_bytes != 0) return by_bytes < 0 ? -1 : 1;
  }
  // The common bytes are equal here, so length decides: 00 01 sorts before 00 01 00.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string describe_key(std::span<const std::uint8_t> key, std::size_t limit) {
  std::string text = "\"";
  for (std::size_t i = 0; i < key.size() && i < limit; ++i) {
    const std::uint8_t byte = key[i];
    // Quote and backslash are escaped too, so neither can be mistaken for the closing quote or an
    // escape.
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  if (key.size() > limit) text += "...";
  return text + "\"";
}

std::string hex_key(std::span<const std::uint8_t> key, std::size_t limit) {
  if (key.empty()) return "(empty)";
  std::string text;
  for (std::size_t i = 0; i < key.size() && i < limit; ++i) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", key[i]);
    text += hex;
  }
  if (key.size() > limit) text += "...";
  return text;
}

}  // namespace brenvik::bqtcheck
