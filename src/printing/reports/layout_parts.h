#pragma once
// Pieces the listing reports' layouts share: the page footer with its page
// number, captions and rules, the green-bar box, and figures whose picture
// widens rather than cut a total. Places in thousandths of an inch.

#include <string>

#include "runtime/decimal.h"
#include "runtime/report/layout.h"

namespace brenvik::printing::reports {

namespace report = runtime::report;

// The height given to one line of an 8-point text.
inline constexpr int kLine8 = 125;
// The name of every detail band's green-bar box.
inline constexpr const char* kGreenBarBox = "GreenBar";

inline report::Font arial(int points) { return report::Font{"Arial", points, false, false}; }

// A literal text at (x, y), `width` wide.
report::Control caption(int x, int y, int width, std::string text,
                        report::Alignment alignment = report::Alignment::left);
// A text that shows `value` through `picture`.
report::Control field(int x, int y, int width, report::ValueSource value, std::string picture = {},
                      report::Alignment alignment = report::Alignment::left);
// A rule `width` long at (x, y).
report::Control rule(int x, int y, int width);

// The page footer at (250, 10500), 8000 by 219: "Page" and the page number
// centred in 813 at (x, 31).
report::Band page_footer(int x);

// The number through "@n[-]W.P", with W widened until the number fits, so
// a total larger than its column's picture is shown whole, never as '#'
// marks or cut.
std::string fitting_number(const runtime::Decimal& value, int width, int places, bool leading_minus = false);

}  // namespace brenvik::printing::reports
