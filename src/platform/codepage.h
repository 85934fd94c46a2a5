#pragma once
// Text encodings. Record fields and files hold Windows-1252 bytes ("ANSI");
// some outside files hold code page 850 bytes ("OEM"); the GUI speaks UTF-8.
// Both charts are our own 256-entry tables, so the conversions do not depend
// on the machine's locale or iconv.
//
// Conversions between 850 and 1252 go through Unicode: a byte whose character
// the other chart lacks (box-drawing characters of 850, the euro sign and the
// typographic quotes of 1252, ...) becomes '?'. Bytes below 0x80 are the same
// in both and never change.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brenvik::platform {

// One byte of a chart -> its Unicode scalar value. Total: every byte has one
// (1252's five undefined bytes are the C1 controls U+0081, U+008D, U+008F,
// U+0090, U+009D).
char32_t cp1252_to_unicode(unsigned char byte);
char32_t cp850_to_unicode(unsigned char byte);

// The byte of a chart for a Unicode scalar value, if the chart has it.
std::optional<unsigned char> unicode_to_cp1252(char32_t code_point);
std::optional<unsigned char> unicode_to_cp850(char32_t code_point);

std::string cp1252_to_utf8(std::string_view cp1252);
std::string cp850_to_utf8(std::string_view cp850);

// The outcome of encoding UTF-8 into a single-byte chart. Each character the
// chart lacks and each malformed UTF-8 sequence becomes one '?' in `text`.
struct Utf8Result {
  std::string text;
  std::size_t unmappable = 0;  // well-formed characters the chart lacks
  std::size_t malformed = 0;   // ill-formed UTF-8 sequences (maximal subparts)
  bool exact() const { return unmappable == 0 && malformed == 0; }
};

// Strict UTF-8: overlong forms, surrogates, values above U+10FFFF, stray
// continuation bytes and truncated sequences are malformed. A malformed
// sequence is replaced by one '?' per maximal subpart (the longest prefix that
// could have begun a well-formed sequence), the usual replacement practice.
Utf8Result utf8_to_cp1252(std::string_view utf8);
Utf8Result utf8_to_cp850(std::string_view utf8);

// OEM (850) <-> ANSI (1252); a character with no counterpart becomes '?'.
char oem_to_ansi(char oem);
char ansi_to_oem(char ansi);
std::string oem_to_ansi(std::string_view oem);
std::string ansi_to_oem(std::string_view ansi);
// In place, for record buffers.
void oem_to_ansi_in_place(std::span<char> bytes);
void ansi_to_oem_in_place(std::span<char> bytes);
// Whether a byte has a counterpart in the other chart (so that a caller can
// refuse text that would change into '?').
bool oem_has_ansi(char oem);
bool ansi_has_oem(char ansi);

}  // namespace brenvik::platform
