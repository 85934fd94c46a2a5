/*
 * Turns artwork calls into items appended to a Drawing in call order, each moved by the pen's
 * offset. UTF-8 texts pass through Ansi first, because widths are taken per Windows-1252 byte, and
 * text_item then sizes their boxes from the font. The method paragraph builds on WrapText, which
 * chooses its breaks with the same measuring.
 */
#include "printing/slips/artwork_pen.h"

#include <cmath>

#include "platform/codepage.h"
#include "printing/slips/font_widths.h"

namespace brenvik::printing::slips {

namespace rr = runtime::report;

std::string Ansi(std::string_view utf8) { return platform::utf8_to_cp1252(utf8).text; }

// In Courier New at 10 points a character is 83.4 wide, so "ab cd ef" (667.2) in a width of 500
// gives "ab cd" (417) and "ef". Runs of blanks count as one, and an empty or blank text gives no
// lines.
std::vector<std::string> WrapText(std::string_view ansi, int width, const rr::Font& font) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < ansi.size()) {
    const std::size_t start = ansi.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    std::size_t end = ansi.find(' ', start);
    if (end == std::string_view::npos) end = ansi.size();
    const std::string_view word = ansi.substr(start, end - start);
    const std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
    // The first word of a line is taken without measuring, so no empty line is pushed ahead of a
    // word that is too wide.
    if (!line.empty() && TextWidth(candidate, font) > width) {
      lines.push_back(line);
      line = std::string(word);
    } else {
      line = candidate;
    }
    at = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void ArtworkPen::box(rr::Rect rect, int pen) {
  rr::BoxItem item;
  item.rect = rr::Rect{rect.x + offset_.x, rect.y + offset_.y, rect.width, rect.height};
  item.pen = pen;
  drawing_.primitives.emplace_back(item);
}

void ArtworkPen::shade(rr::Rect rect, rr::Rgb fill) {
  rr::BoxItem item;
  item.rect = rr::Rect{rect.x + offset_.x, rect.y + offset_.y, rect.width, rect.height};
  item.border.reset();
  item.fill = fill;
  drawing_.primitives.emplace_back(item);
}

void ArtworkPen::rule(rr::Point from, rr::Point to, int pen) {
  rr::LineItem item;
  item.from = rr::Point{from.x + offset_.x, from.y + offset_.y};
  item.to = rr::Point{to.x + offset_.x, to.y + offset_.y};
  item.pen = pen;
  drawing_.primitives.emplace_back(item);
}

namespace {

rr::TextItem text_item(int x, int y, std::string ansi, const rr::Font& font) {
  rr::TextItem item;
  // Measured before the string is moved into the item below, and rounded up so that the box is not
  // narrower than its text.
  item.box = rr::Rect{x, y, static_cast<int>(std::ceil(TextWidth(ansi, font))),
                      static_cast<int>(std::ceil(TextHeight(font)))};
  item.text = std::move(ansi);
  item.font = font;
  return item;
}

}  // namespace

void ArtworkPen::text(int x, int y, std::string_view utf8, const rr::Font& font) {
  drawing_.primitives.emplace_back(text_item(x + offset_.x, y + offset_.y, Ansi(utf8), font));
}

void ArtworkPen::ansi_text(int x, int y, std::string ansi, const rr::Font& font) {
  drawing_.primitives.emplace_back(text_item(x + offset_.x, y + offset_.y, std::move(ansi), font));
}

void ArtworkPen::centred(int x, int y, std::string_view utf8, const rr::Font& font) {
  const std::string ansi = Ansi(utf8);
  const int width = static_cast<int>(std::ceil(TextWidth(ansi, font)));
  drawing_.primitives.emplace_back(text_item(x - width / 2 + offset_.x, y + offset_.y, ansi, font));
}

// The offset is added only to the items, so the y returned is in the caller's terms and can start
// the next paragraph. Three lines from 100 with a step of 130 stand at 100, 230 and 360, and 490
// comes back.
int ArtworkPen::paragraph(int x, int y, int width, int step, std::string_view utf8, const rr::Font& font) {
  for (const std::string& line : WrapText(Ansi(utf8), width, font)) {
    drawing_.primitives.emplace_back(text_item(x + offset_.x, y + offset_.y, line, font));
    y += step;
  }
  return y;
}

}  // namespace brenvik::printing::slips
