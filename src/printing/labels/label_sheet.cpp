/*
 * Supplies the geometry of the two sheets and works out where address lines sit inside a label.
 * PlaceLines first closes up the blank lines and then shifts or hides what is left according to
 * their number.
 */
#include "printing/labels/label_sheet.h"

#include <algorithm>

namespace brenvik::printing::labels {

namespace {

// Tops are one line height apart; the last line ends at 950 of 1000.
constexpr std::array<int, kLabelLines> kSixLineTops{50, 200, 350, 500, 650, 800};

// An empty string counts as blank too; a tab does not.
bool blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

}  // namespace

LabelSheet SheetOf(std::int64_t form_type) {
  // The defaults of LabelSheet already describe type 1, so only type 2 changes fields.
  LabelSheet sheet;
  if (form_type != 2) return sheet;
  sheet.form_type = 2;
  sheet.across = 3;
  sheet.label_width = 2625;
  sheet.gap_width = 125;
  sheet.line_left = 160;
  sheet.line_width = 2300;
  sheet.font_points = 9;
  sheet.origin_x = 200;
  return sheet;
}

PlacedLines PlaceLines(const AddressLines& lines) {
  // Taking out a blank line moves every line below it up one place, so the
  // lines left keep their order at the top.
  AddressLines kept{};
  int n = 0;
  for (const std::string& line : lines)
    if (!blank(line)) kept[static_cast<std::size_t>(n++)] = line;

  PlacedLines placed{};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    placed[i].text = kept[i];
    placed[i].top = kSixLineTops[i];
  }
  switch (n) {
    case 3:
      // Tops 275, 425 and 575: the block ends at 725, leaving 275 above and below.
      for (std::size_t i = 0; i < 3; ++i) placed[i].top = 275 + 150 * static_cast<int>(i);
      for (std::size_t i = 3; i < placed.size(); ++i) placed[i].hidden = true;
      break;
    case 4:
      // One place down: the first line stays blank.
      for (std::size_t i = placed.size() - 1; i > 0; --i) placed[i].text = placed[i - 1].text;
      placed[0].text.clear();
      break;
    case 5:
      // Tops 125 to 725: the block ends at 875, leaving 125 on both sides.
      for (std::size_t i = 0; i < 5; ++i) placed[i].top = 125 + 150 * static_cast<int>(i);
      placed[5].hidden = true;
      break;
    default: break;
  }
  return placed;
}

PlacedLines TestLines() {
  PlacedLines placed{};
  for (std::size_t i = 0; i < placed.size(); ++i) {
    placed[i].text = std::string(kLineLength, 'X');
    placed[i].top = kSixLineTops[i];
  }
  return placed;
}

}  // namespace brenvik::printing::labels
