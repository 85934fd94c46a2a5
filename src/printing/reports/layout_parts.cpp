/*
 * Builds the small controls and the footer that the report layouts are put together from, and
 * formats totals that may outgrow their column. The builders return values for the caller to add
 * to a band and name.
 */
#include "printing/reports/layout_parts.h"

#include "runtime/picture.h"

namespace brenvik::printing::reports {

report::Control caption(int x, int y, int width, std::string text, report::Alignment alignment) {
  return report::text_control(report::Rect{x, y, width, kLine8}, std::move(text)).aligned(alignment);
}

report::Control field(int x, int y, int width, report::ValueSource value, std::string picture,
                      report::Alignment alignment) {
  return report::value_control(report::Rect{x, y, width, kLine8}, std::move(value), std::move(picture))
      .aligned(alignment);
}

report::Control rule(int x, int y, int width) { return report::line_control({x, y}, {x + width, y}); }

// With x 3594 the middle of the number's box is 3594 + 406, about 4000, half the band's width.
report::Band page_footer(int x) {
  report::Band band;
  band.name = "PageFooter";
  band.place = report::Rect{250, 10500, 8000, 219};
  band.height = 219;
  band.font = arial(8);
  band.add(report::page_number_control(report::Rect{x, 31, 813, kLine8}, "Page "))
      .aligned(report::Alignment::centre);
  return band;
}

// Tries "@n-15.2", then "@n-16.2" and so on until nothing overflows. Leading spaces are dropped,
// leaving alignment to the control; a width above 45 skips the loop and gives the plain number.
std::string fitting_number(const runtime::Decimal& value, int width, int places, bool leading_minus) {
  // 31 digits with their separators, sign and point fit in 45 positions.
  for (int w = width; w <= 45; ++w) {
    const std::string text = "@n" + std::string(leading_minus ? "-" : "") + std::to_string(w) +
                             (places > 0 ? "." + std::to_string(places) : std::string());
    const runtime::Formatted formatted = runtime::format_number(*runtime::Picture::parse(text), value);
    if (!formatted.overflow) {
      const std::size_t first = formatted.text.find_first_not_of(' ');
      return first == std::string::npos ? std::string() : formatted.text.substr(first);
    }
  }
  return value.to_string();
}

}  // namespace brenvik::printing::reports
