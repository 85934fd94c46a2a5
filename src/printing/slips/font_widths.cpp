#include "printing/slips/font_widths.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace brenvik::printing::slips {

namespace {

// Advance widths in thousandths of an em of the printable ASCII characters
// (32 to 126), regular and bold.
constexpr std::array<std::uint16_t, 95> kRegular{
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space to /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                // 0 to 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : to @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                 // A to M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                 // N to Z
    278, 278, 278, 469, 556, 333,                                                    // [ to `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                 // a to m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                 // n to z
    334, 260, 334, 584};
constexpr std::array<std::uint16_t, 95> kBold{
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    333, 333, 584, 584, 584, 611, 975,
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,
    333, 278, 333, 584, 556, 333,
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,
    389, 280, 389, 584};

// The letter whose width an accented Windows-1252 letter has.
char base_letter(unsigned char c) {
  if (c >= 0xC0 && c <= 0xC5) return 'A';
  if (c == 0xC7) return 'C';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c == 0xD1) return 'N';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  if (c >= 0xE0 && c <= 0xE5) return 'a';
  if (c == 0xE7) return 'c';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 't';  // the accented i is as wide as t
  if (c == 0xF1) return 'n';
  if (c >= 0xF2 && c <= 0xF6) return 'o';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  return 0;
}

int arial_width(unsigned char c, bool bold) {
  const auto& table = bold ? kBold : kRegular;
  if (c >= 32 && c <= 126) return table[c - 32];
  if (const char base = base_letter(c)) return table[static_cast<unsigned char>(base) - 32];
  switch (c) {
    case 0x92: return bold ? 278 : 222;  // right quote
    case 0x96: return 556;               // en dash
    case 0x97: return 1000;              // em dash
    case 0xA0: return 278;               // no-break space
    case 0xB0: return 400;               // degree
    default: return 556;
  }
}

double em(const runtime::report::Font& font) {
  // As the page sinks size a font: whole units of a thousandth of an inch.
  return static_cast<double>(std::lround(font.points * 1000.0 / 72.0));
}

bool monospaced(const runtime::report::Font& font) { return font.family == "Courier New"; }

}  // namespace

double TextWidth(std::string_view text, const runtime::report::Font& font) {
  if (monospaced(font)) return 0.6 * em(font) * static_cast<double>(text.size());
  double thousandths = 0;
  for (const char c : text) thousandths += arial_width(static_cast<unsigned char>(c), font.bold);
  return thousandths / 1000.0 * em(font);
}

double TextHeight(const runtime::report::Font& font) {
  return (monospaced(font) ? 1.133 : 1.117) * em(font);
}

}  // namespace brenvik::printing::slips
