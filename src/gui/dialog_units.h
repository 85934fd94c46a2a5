#pragma once
// Dialog units to pixels. A dialog unit is a quarter of the font's average
// character width across and an eighth of its height down, the way the
// window definitions were laid out; the average width is that of the 52
// letters A-Z and a-z, so that a layout keeps its proportions with any font.

#include <QFont>
#include <QRect>
#include <QSize>

#include "runtime/control.h"

namespace brenvik::gui {

struct DialogUnits {
  double x = 1.5;  // pixels per horizontal dialog unit
  double y = 1.75; // pixels per vertical dialog unit

  static DialogUnits for_font(const QFont& font);

  int to_pixels_x(int units) const;
  int to_pixels_y(int units) const;
  // A width or height of 0 (none given) is left 0: the widget's own size
  // hint fills it in.
  QRect to_pixels(const runtime::ControlPosition& position) const;
};

}  // namespace brenvik::gui
