#pragma once
// Where a text of a page image starts, given a way to measure it: the one
// rule of alignment that every sink shares.

#include <functional>
#include <string_view>

#include "runtime/report/page_image.h"

namespace brenvik::runtime::report {

// Width of a text in thousandths of an inch, in the item's font.
using TextMeasure = std::function<double(std::string_view text)>;

// The x of the text's left end. A text wider than its box still keeps the
// alignment's edge (a right-aligned amount that overflows grows leftwards).
double text_left(const TextItem& item, const TextMeasure& measure);

}  // namespace brenvik::runtime::report
