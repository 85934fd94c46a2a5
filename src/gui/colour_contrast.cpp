/*
 * Measures how far two colours differ in luminance and shifts a text colour towards black or white
 * when the difference is too small. make_legible applies this to a palette's text roles, changing
 * the texts and never the backgrounds.
 */
#include "gui/colour_contrast.h"

#include <algorithm>
#include <cmath>

namespace brenvik::gui {
namespace {

// Undoes the sRGB curve for one channel in 0 to 1; 0.5 becomes about 0.21.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& c) {
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

}  // namespace

double contrast_ratio(const QColor& a, const QColor& b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  // The lighter colour goes on top, so argument order doesn't matter: 1 for equal colours, 1.05 /
  // 0.05 = 21 for black on white.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor legible_on(const QColor& text, const QColor& background) {
  if (contrast_ratio(text, background) >= kLegibleContrast) return text;
  // Near 0.18 black and white contrast about equally (0.23 / 0.05 = 4.6 against 1.05 / 0.23 =
  // 4.57), so the chosen goal passes kLegibleContrast on either side.
  const bool light_background = luminance(background) > 0.18;
  const QColor goal = light_background ? QColor(Qt::black) : QColor(Qt::white);
  // Towards black or white in small steps, keeping as much of the tint as reads.
  for (int step = 1; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor mixed = QColor::fromRgbF(static_cast<float>(text.redF() + (goal.redF() - text.redF()) * t),
                                          static_cast<float>(text.greenF() + (goal.greenF() - text.greenF()) * t),
                                          static_cast<float>(text.blueF() + (goal.blueF() - text.blueF()) * t));
    if (contrast_ratio(mixed, background) >= kMendedContrast) return mixed;
  }
  // Reached when even the goal stays under kMendedContrast: on a luminance of 0.2 black gives only
  // 5.
  return goal;
}

void make_legible(QPalette& palette) {
  constexpr QPalette::ColorRole kPairs[][2] = {
      {QPalette::Text, QPalette::Base}, {QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button}};
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (const auto& pair : kPairs) {
      palette.setColor(group, pair[0], legible_on(palette.color(group, pair[0]), palette.color(group, pair[1])));
    }
  }
}

}  // namespace brenvik::gui
