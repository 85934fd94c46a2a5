#pragma once
// Key codes as the window model carries them (alert keys, the key of a
// field event): the key's virtual-key number, with the modifiers as bits
// above it. Mouse clicks have codes of their own below the keys. A typed
// character is its key: letters as their capital, with kShift for a capital
// typed; other characters as their own code.

#include <optional>
#include <string>
#include <string_view>

namespace brenvik::runtime::key {

inline constexpr int kShift = 0x100;
inline constexpr int kCtrl = 0x200;
inline constexpr int kAlt = 0x400;
inline constexpr int kModifiers = kShift | kCtrl | kAlt;

inline constexpr int kMouseLeft = 0x01;
inline constexpr int kMouseRight = 0x02;
inline constexpr int kMouseLeft2 = 0x05;  // a double click

inline constexpr int kBackspace = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kEnter = 0x0D;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPageUp = 0x21;
inline constexpr int kPageDown = 0x22;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kF1 = 0x70;  // F2 to F12 follow: kF1 + n - 1
inline constexpr int kF12 = 0x7B;
inline constexpr int kQuote = 0xDE;  // the ' and " key

inline constexpr int function_key(int n) { return kF1 + n - 1; }
inline constexpr int base(int code) { return code & ~kModifiers; }

// The key that types `c` (see above).
int for_character(char c);

// "Enter", "Escape", "Tab", "Backspace", "Delete", "Insert", "Space", "Up",
// "Down", "Left", "Right", "PageUp", "PageDown", "Home", "End", "Quote" (the
// ' key: Ctrl+Quote is the history key), "F1" to
// "F12", a single letter or digit, each with any of the prefixes "Shift+",
// "Ctrl+" and "Alt+"; case is ignored. Nullopt for anything else.
std::optional<int> parse_name(std::string_view name);
// The name parse_name reads back; "key 0x.." for a code without one.
std::string name(int code);

}  // namespace brenvik::runtime::key
