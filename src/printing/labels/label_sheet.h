#pragma once
// The two label sheets the label runs print on, in thousandths of an inch,
// and where the address lines sit inside one label.
//
//   Avery 05261  4 by 1 inch labels, 2 across, 10 rows (20 a sheet)
//   Avery 05260  2 5/8 by 1 inch labels, 3 across, 10 rows (30 a sheet)
//
// A label holds six lines. Blank lines are taken out (the lines below move
// up, keeping their order) and the lines left are placed by how many there
// are: three and five sit in the middle of the label, four keep the six-line
// places but start one place down, one, two and six start at the top.

#include <array>
#include <cstdint>
#include <string>

#include "runtime/report/page_image.h"

namespace brenvik::printing::labels {

inline constexpr int kLabelLines = 6;
inline constexpr int kLineHeight = 150;
inline constexpr int kLineLength = 50;  // characters a line holds
inline constexpr int kLabelRows = 10;

struct LabelSheet {
  int form_type = 1;     // 1 Avery 05261, 2 Avery 05260
  int across = 2;        // labels in a row
  int label_width = 4000;
  int label_height = 1000;
  int gap_width = 200;   // between two labels of a row
  int line_left = 500;   // the lines' left edge inside the label
  int line_width = 3000;
  int font_points = 10;  // Arial
  int origin_x = 150;    // where the label area starts, before the offsets
  int origin_y = 500;
  int per_sheet() const { return across * kLabelRows; }
};

// The sheet of a label type; any type but 2 is Avery 05261.
LabelSheet SheetOf(std::int64_t form_type);

// The list entries of the label choice, in type order.
inline constexpr std::array<const char*, 2> kSheetNames{"Avery 05261 (4\" x 1\")", "Avery 05260 (2 5/8\" x 1\")"};

// One line as it prints: its text, its top inside the label, whether it shows.
struct PlacedLine {
  std::string text;
  int top = 0;
  bool hidden = false;
};
using AddressLines = std::array<std::string, kLabelLines>;
using PlacedLines = std::array<PlacedLine, kLabelLines>;

// Blank lines out, the rest placed.
PlacedLines PlaceLines(const AddressLines& lines);

// The test label: six lines of X's at the six-line places.
PlacedLines TestLines();

}  // namespace brenvik::printing::labels
