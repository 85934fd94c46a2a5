/*
 * Decides whether an import file is UTF-8 and, if it is, rewrites it as Windows-1252 one character
 * at a time, stopping at the first it cannot carry over. An unmarked file is scanned whole
 * beforehand, so only a marked one can still show malformed bytes during the rewrite. After a
 * refusal `converted` is true and `cp1252` holds just the part before the fault, so look at
 * `refusal` first.
 */
#include "filing/transfers/import_encoding.h"

#include <cstdio>

#include "platform/codepage.h"

namespace brenvik::filing::transfers {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One UTF-8 sequence at `at`: its code point and length; nullopt when the
// bytes there are no well-formed sequence.
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};
// `at` must lie inside `s`. The lead byte gives the length and top bits, and each following byte
// adds six more: C3 A9 starts as 3, then (3 << 6) | 0x29 gives U+00E9.
std::optional<Decoded> decode_at(std::string_view s, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b0 = byte(at);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t length = 0;
  char32_t code = 0, lowest = 0;
  // C0 and C1 are left out because they could only begin an overlong form of an ASCII character.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F, lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F, lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07, lowest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + length > s.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(at + i);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (b & 0x3F);
  }
  // `lowest` rejects overlong forms, such as E0 80 80, which decodes to 0 where three bytes must
  // give at least 0x800. Surrogates and values above 10FFFF are no characters either.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return Decoded{code, length};
}

// Valid UTF-8 throughout, with at least one character outside ASCII.
bool reads_as_utf8(std::string_view s) {
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < s.size();) {
    const std::optional<Decoded> d = decode_at(s, at);
    if (!d) return false;
    beyond_ascii = beyond_ascii || d->length > 1;
    at += d->length;
  }
  // Pure ASCII answers false: its bytes are the same in both character sets, so there is nothing
  // to convert.
  return beyond_ascii;
}

std::string code_point_text(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

}  // namespace

ImportText decode_import_file(std::string_view bytes, bool empty_lines_are_records) {
  ImportText out;
  const bool marked = bytes.starts_with(kByteOrderMark);
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  if (!marked && !reads_as_utf8(bytes)) return out;  // Windows-1252, read as it is
  out.converted = true;
  out.cp1252.reserve(bytes.size());
  std::uint64_t line = 1, record = 1;
  bool line_empty = true;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::optional<Decoded> d = decode_at(bytes, at);
    const std::string where = "Record " + std::to_string(record) + " (line " + std::to_string(line) + ")";
    if (!d) {
      out.refusal = where + ": the bytes there are not UTF-8, though the file starts as a UTF-8 file does";
      return out;
    }
    const std::optional<unsigned char> b = platform::unicode_to_cp1252(d->code);
    if (!b) {
      out.refusal = where + ": the letter \"" + std::string(bytes.substr(at, d->length)) + "\" (" +
                    code_point_text(d->code) + ") has no Windows-1252 form; write it without it and import again";
      return out;
    }
    out.cp1252.push_back(static_cast<char>(*b));
    if (d->code == '\n') {
      if (empty_lines_are_records || !line_empty) ++record;
      ++line;
      line_empty = true;
    } else if (d->code != '\r') {
      line_empty = false;
    }
    at += d->length;
  }
  return out;
}

}  // namespace brenvik::filing::transfers
