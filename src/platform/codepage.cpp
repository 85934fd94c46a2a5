/*
 * Converts text between UTF-8 and the code pages 1252 and 850 by table lookup. Bytes become code
 * points straight from a chart; code points become bytes through a sorted reverse chart, and the
 * byte-to-byte maps are composed from the two. The derived tables are built on first use and only
 * read after that. Whatever has no counterpart becomes '?', so a round trip can lose text: the
 * UTF-8 direction counts such losses, while the byte maps keep a flag per byte.
 */
#include "platform/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/codepage_tables.h"

namespace brenvik::platform {
namespace {

using Chart = std::array<char32_t, 256>;

// Unicode -> byte for the upper half of a chart (the lower half is ASCII in
// both charts), sorted by code point for binary search.
class ReverseChart {
 public:
  explicit ReverseChart(const Chart& chart) {
    for (std::size_t b = 0x80; b < 256; ++b) {
      entries_[b - 0x80] = {chart[b], static_cast<unsigned char>(b)};
    }
    // Pairs sort by code point first and byte second, so if a chart held a code point twice, find
    // would return the lower byte.
    std::sort(entries_.begin(), entries_.end());
  }

  std::optional<unsigned char> find(char32_t code_point) const {
    if (code_point < 0x80) return static_cast<unsigned char>(code_point);
    // The probe carries byte 0, the smallest, so lower_bound cannot step past an entry with the
    // wanted code point.
    auto it = std::lower_bound(entries_.begin(), entries_.end(),
                               std::pair<char32_t, unsigned char>{code_point, 0});
    if (it == entries_.end() || it->first != code_point) return std::nullopt;
    return it->second;
  }

 private:
  std::array<std::pair<char32_t, unsigned char>, 128> entries_{};
};

const ReverseChart& reverse_1252() {
  // A function-local static is built once even when several threads make the first call together.
  static const ReverseChart chart(detail::cp1252_table());
  return chart;
}

const ReverseChart& reverse_850() {
  static const ReverseChart chart(detail::cp850_table());
  return chart;
}

// Byte-to-byte map between the two charts, one direction.
struct Transcoder {
  std::array<char, 256> to{};
  std::array<bool, 256> exact{};

  // Goes through Unicode: byte 0x82 of code page 850 is U+00E9, which code page 1252 holds at
  // 0xE9, so to[0x82] is 0xE9 and exact[0x82] is true.
  Transcoder(const Chart& from, const ReverseChart& into) {
    for (std::size_t b = 0; b < 256; ++b) {
      auto mapped = into.find(from[b]);
      // Kept apart from the mapped byte because '?' is also a genuine result, for '?' itself.
      exact[b] = mapped.has_value();
      to[b] = static_cast<char>(mapped.value_or('?'));
    }
  }
};

const Transcoder& oem_to_ansi_map() {
  static const Transcoder map(detail::cp850_table(), reverse_1252());
  return map;
}

const Transcoder& ansi_to_oem_map() {
  static const Transcoder map(detail::cp1252_table(), reverse_850());
  return map;
}

// Where char is signed, 0xE9 would otherwise index a table at -23.
unsigned char u8(char c) { return static_cast<unsigned char>(c); }

// Six bits go into each trailing byte and the rest into the lead: U+20AC gives E2 82 AC.
// Surrogates and values above U+10FFFF are not checked for, so the charts must not contain them.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string chart_to_utf8(std::string_view bytes, const Chart& chart) {
  std::string out;
  // An estimate, not a bound: a character such as U+20AC takes three bytes, and the string then
  // grows by itself.
  out.reserve(bytes.size() * 2);
  for (char c : bytes) append_utf8(out, chart[u8(c)]);
  return out;
}

// Decodes the well-formed sequences of Unicode's table of well-formed UTF-8
// byte sequences. Returns the code point and the bytes used, or nullopt and
// the length of the maximal subpart to replace.
struct Decoded {
  std::optional<char32_t> code_point;
  std::size_t length;
};

// Needs i < s.size(). The length returned is at least 1 even on failure, which is what keeps the
// caller's loop moving.
Decoded decode_one(std::string_view s, std::size_t i) {
  const unsigned char lead = u8(s[i]);
  if (lead < 0x80) return {lead, 1};

  std::size_t trail = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the first trailing byte
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;  // overlong below U+0800
    if (lead == 0xED) hi = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;  // overlong below U+10000
    if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return {std::nullopt, 1};  // stray continuation, C0/C1 overlong lead, F5-FF
  }

  for (std::size_t k = 1; k <= trail; ++k) {
    // Input that ends inside a sequence is replaced as one unit: a final E2 82 fails at k = 2,
    // giving length 2 and a single '?'.
    if (i + k >= s.size()) return {std::nullopt, k};
    const unsigned char c = u8(s[i + k]);
    // The offending byte is left out of the length and decoded afresh, so E2 41 yields '?' and
    // then 'A'. E0 80 80 fails at its first trailing byte and yields three '?', as the two left
    // over are strays.
    if (c < lo || c > hi) return {std::nullopt, k};
    cp = (cp << 6) | (c & 0x3F);
    // Only the first trailing byte has a narrowed range; later ones may be anything from 80 to BF.
    lo = 0x80;
    hi = 0xBF;
  }
  return {cp, trail + 1};
}

Utf8Result utf8_to_chart(std::string_view utf8, const ReverseChart& chart) {
  Utf8Result result;
  // Sufficient for the whole result, since each step consumes at least one byte and appends
  // exactly one.
  result.text.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = decode_one(utf8, i);
    i += d.length;
    if (!d.code_point) {
      ++result.malformed;
      result.text += '?';
      continue;
    }
    auto byte = chart.find(*d.code_point);
    if (!byte) {
      ++result.unmappable;
      result.text += '?';
      continue;
    }
    result.text += static_cast<char>(*byte);
  }
  return result;
}

// One byte maps to one byte, so the length is kept and embedded zero bytes do not end the
// conversion.
std::string transcode(std::string_view in, const Transcoder& map) {
  std::string out(in);
  for (char& c : out) c = map.to[u8(c)];
  return out;
}

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) { return detail::cp1252_table()[byte]; }
char32_t cp850_to_unicode(unsigned char byte) { return detail::cp850_table()[byte]; }

std::optional<unsigned char> unicode_to_cp1252(char32_t code_point) {
  return reverse_1252().find(code_point);
}
std::optional<unsigned char> unicode_to_cp850(char32_t code_point) {
  return reverse_850().find(code_point);
}

std::string cp1252_to_utf8(std::string_view cp1252) {
  return chart_to_utf8(cp1252, detail::cp1252_table());
}
std::string cp850_to_utf8(std::string_view cp850) {
  return chart_to_utf8(cp850, detail::cp850_table());
}

Utf8Result utf8_to_cp1252(std::string_view utf8) { return utf8_to_chart(utf8, reverse_1252()); }
Utf8Result utf8_to_cp850(std::string_view utf8) { return utf8_to_chart(utf8, reverse_850()); }

char oem_to_ansi(char oem) { return oem_to_ansi_map().to[u8(oem)]; }
char ansi_to_oem(char ansi) { return ansi_to_oem_map().to[u8(ansi)]; }
std::string oem_to_ansi(std::string_view oem) { return transcode(oem, oem_to_ansi_map()); }
std::string ansi_to_oem(std::string_view ansi) { return transcode(ansi, ansi_to_oem_map()); }

// Overwrites its input, so it must run once per buffer: a second pass would read the converted
// bytes as code page 850 again.
void oem_to_ansi_in_place(std::span<char> bytes) {
  const Transcoder& map = oem_to_ansi_map();
  for (char& c : bytes) c = map.to[u8(c)];
}
void ansi_to_oem_in_place(std::span<char> bytes) {
  const Transcoder& map = ansi_to_oem_map();
  for (char& c : bytes) c = map.to[u8(c)];
}

// Tells a real '?' from a substituted one, which the converted byte alone cannot show.
bool oem_has_ansi(char oem) { return oem_to_ansi_map().exact[u8(oem)]; }
bool ansi_has_oem(char ansi) { return ansi_to_oem_map().exact[u8(ansi)]; }

}  // namespace brenvik::platform
