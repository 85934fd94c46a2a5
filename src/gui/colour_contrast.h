#pragma once
// Text the user can read: the contrast of a text colour on its background
// (relative luminance, as the accessibility guidelines measure it), and a
// palette whose texts keep at least kLegibleContrast on their backgrounds
// in every state (a read-only or disabled field included).

#include <QColor>
#include <QPalette>

namespace brenvik::gui {

inline constexpr double kLegibleContrast = 4.5;
// A colour that has to be changed is taken well past the limit: a small
// font's smoothed edges read lighter than its colour.
inline constexpr double kMendedContrast = 7.0;

double contrast_ratio(const QColor& a, const QColor& b);
// `text` unchanged when it reads on `background`, else darkened (on a light
// background) or lightened (on a dark one) until it has kMendedContrast.
QColor legible_on(const QColor& text, const QColor& background);
// Every text role of every colour group made legible on its background.
void make_legible(QPalette& palette);

}  // namespace brenvik::gui
