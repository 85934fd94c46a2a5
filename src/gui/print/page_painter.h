#pragma once
// Draws a page image with a QPainter. The painter's coordinates must be
// thousandths of an inch (a QPdfWriter at resolution 1000 is; a screen
// painter gets a scale first). Fonts are sized in those units, so a page
// looks the same at every zoom and on every device.

#include <QFont>
#include <QPainter>

#include "runtime/report/page_image.h"

namespace brenvik::gui {

// The installed font for a layout's family: Arial as Liberation Sans and
// Courier New as Liberation Mono (metric-compatible), any other as named.
QString font_family(const std::string& family);
QFont page_font(const runtime::report::Font& font);

void paint_page(QPainter& painter, const runtime::report::PageImage& page);

}  // namespace brenvik::gui
