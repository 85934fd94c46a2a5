/*
 * Turns an item's alignment into the x where its text starts.
 */
#include "runtime/report/text_placement.h"

namespace brenvik::runtime::report {

double text_left(const TextItem& item, const TextMeasure& measure) {
  const double x = item.box.x;
  switch (item.alignment) {
    case Alignment::left: return x;
    case Alignment::right: return x + item.box.width - measure(item.text);
    case Alignment::centre: return x + (item.box.width - measure(item.text)) / 2.0;
    // With an offset of 500 and "12" measuring 150, "12.50" starts at x + 350; a text without a
    // point is measured whole.
    case Alignment::decimal: {
      const std::string_view text = item.text;
      const std::size_t point = text.find('.');
      const std::string_view whole = point == std::string_view::npos ? text : text.substr(0, point);
      return x + item.decimal_offset - measure(whole);
    }
  }
  return x;
}

}  // namespace brenvik::runtime::report
