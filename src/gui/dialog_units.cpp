/*
 * Measures a font to get the pixel size of a dialog unit and converts control positions with it,
 * rounding each value to the nearest pixel.
 */
#include "gui/dialog_units.h"

#include <QFontMetricsF>
#include <cmath>

namespace brenvik::gui {

DialogUnits DialogUnits::for_font(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double average =
      metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
      52.0;
  DialogUnits units;
  // Letters totalling 364 pixels average 7, giving x = 1.75, so 10 units become 17.5 and round to
  // 18. An unusable measurement keeps the default.
  if (average > 0) units.x = average / 4.0;
  if (metrics.height() > 0) units.y = metrics.height() / 8.0;
  return units;
}

int DialogUnits::to_pixels_x(int units) const { return static_cast<int>(std::lround(units * x)); }
int DialogUnits::to_pixels_y(int units) const { return static_cast<int>(std::lround(units * y)); }

QRect DialogUnits::to_pixels(const runtime::ControlPosition& position) const {
  return QRect(to_pixels_x(position.x), to_pixels_y(position.y), to_pixels_x(position.width),
               to_pixels_y(position.height));
}

}  // namespace brenvik::gui
