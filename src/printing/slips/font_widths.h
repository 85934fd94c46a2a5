#pragma once
// Advance widths of the two page fonts, so that the slip artwork can wrap its
// paragraphs and size its captions without a screen or a printer. The page
// sinks draw Arial and Courier New with metric-compatible faces (same advance
// for every character), so these widths are what the printed page shows.

#include <string_view>

#include "runtime/report/page_image.h"

namespace brenvik::printing::slips {

// Width of a Windows-1252 text in thousandths of an inch, without kerning.
double TextWidth(std::string_view text, const runtime::report::Font& font);

// The height a line of text takes from its box's top (ascent and descent).
double TextHeight(const runtime::report::Font& font);

}  // namespace brenvik::printing::slips
