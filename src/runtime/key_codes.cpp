/*
 * Translates between key codes, key names and typed characters. Names and codes share two tables,
 * one for keys and one for modifier prefixes, so a row added there works in both directions.
 * Parsing strips the prefixes first and then reads the bare key; naming writes the prefixes and
 * then looks up the code without its modifier bits.
 */
#include "runtime/key_codes.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace brenvik::runtime::key {
namespace {

constexpr std::array<std::pair<const char*, int>, 16> kNamed = {{
    {"Enter", kEnter},
    {"Escape", kEscape},
    {"Tab", kTab},
    {"Backspace", kBackspace},
    {"Delete", kDelete},
    {"Insert", kInsert},
    {"Space", kSpace},
    {"Up", kUp},
    {"Down", kDown},
    {"Left", kLeft},
    {"Right", kRight},
    {"PageUp", kPageUp},
    {"PageDown", kPageDown},
    {"Home", kHome},
    {"End", kEnd},
    {"Quote", kQuote},
}};

// The order here is the order name() writes prefixes in; parse_name takes them in any order.
constexpr std::array<std::pair<const char*, int>, 3> kPrefixes = {{
    {"Shift+", kShift},
    {"Ctrl+", kCtrl},
    {"Alt+", kAlt},
}};

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

std::optional<int> parse_base(std::string_view name) {
  for (const auto& [text, code] : kNamed) {
    if (same_letters(name, text)) return code;
  }
  // The length test leaves a lone F to the single-letter case below.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      n = n * 10 + (c - '0');
      // Stopping at once above 12 also keeps a long run of digits from overflowing n.
      if (n > 12) return std::nullopt;
    }
    if (n >= 1) return function_key(n);
    return std::nullopt;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return std::toupper(static_cast<unsigned char>(name[0]));
  }
  return std::nullopt;
}

}  // namespace

// 'a' gives 0x41 and 'A' gives 0x141. Going through unsigned char keeps bytes from 0x80 up from
// becoming negative codes.
int for_character(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return std::toupper(u);
  if (u >= 'A' && u <= 'Z') return u | kShift;
  return u;
}

std::optional<int> parse_name(std::string_view name) {
  int modifiers = 0;
  // Repeats until a pass finds no prefix, which allows any order: "alt+shift+f4" loses Alt+ in the
  // first pass and Shift+ in the second, giving 0x573.
  for (bool again = true; again;) {
    again = false;
    for (const auto& [text, bit] : kPrefixes) {
      const std::string_view prefix(text);
      // The strict comparison leaves at least one character for the key, so "Shift+" alone is
      // refused by parse_base.
      if (name.size() > prefix.size() && same_letters(name.substr(0, prefix.size()), prefix)) {
        modifiers |= bit;
        name.remove_prefix(prefix.size());
        again = true;
      }
    }
  }
  const std::optional<int> code = parse_base(name);
  if (!code) return std::nullopt;
  return *code | modifiers;
}

std::string name(int code) {
  std::string text;
  for (const auto& [prefix, bit] : kPrefixes) {
    if ((code & bit) != 0) text += prefix;
  }
  const int b = base(code);
  for (const auto& [named, value] : kNamed) {
    if (value == b) return text + named;
  }
  if (b >= kF1 && b <= kF12) return text + "F" + std::to_string(b - kF1 + 1);
  if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return text + static_cast<char>(b);
  // The number shows the full code with its modifiers and drops the prefixes gathered so far:
  // kMouseLeft with kShift gives "key 0x101".
  char hex[16];
  std::snprintf(hex, sizeof hex, "key 0x%X", static_cast<unsigned>(code));
  return hex;
}

}  // namespace brenvik::runtime::key
