/*
 * Works out how much space a control's text takes in the widget's current font, adding the margins
 * that its kind of widget puts around it. Nothing is resized here; the result depends on the font,
 * so it must be asked for again after a font change.
 */
#include "gui/control_fit.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "gui/text_codec.h"

namespace brenvik::gui {
namespace {

// Widest line by the number of lines: "a\nbbb" gives the width of "bbb" and two line heights. A
// trailing line break counts as one more line.
QSize lines_size(const QFontMetrics& metrics, const QString& text) {
  int width = 0;
  const QStringList lines = text.split(u'\n');
  for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
  return QSize(width, metrics.height() * static_cast<int>(lines.size()));
}

}  // namespace

bool fitted_kind(runtime::ControlKind kind) {
  using runtime::ControlKind;
  return kind == ControlKind::label || kind == ControlKind::button || kind == ControlKind::check ||
         kind == ControlKind::radio || kind == ControlKind::group || kind == ControlKind::option;
}

// The kind decides the cast, unchecked, so it must match the widget's real class; both group and
// option need a QGroupBox. Empty text and other kinds give a default QSize, which is invalid (-1
// by -1) rather than zero.
QSize text_room(const QWidget& widget, runtime::ControlKind kind) {
  using runtime::ControlKind;
  const QFontMetrics metrics(widget.font());
  switch (kind) {
    case ControlKind::label: {
      const auto& label = static_cast<const QLabel&>(widget);
      if (label.text().isEmpty()) return {};
      const QSize text = lines_size(metrics, without_mnemonic(label.text()));
      // QLabel's indent is negative when unset, which would otherwise shrink the width.
      const int margins = 2 * label.margin() + 2 * label.frameWidth() + std::max(label.indent(), 0);
      return QSize(text.width() + margins, text.height());
    }
    case ControlKind::button: {
      const auto& button = static_cast<const QPushButton&>(widget);
      if (button.text().isEmpty()) return {};
      // The text and the style's margins around it (not the style's
      // smallest button, which a button of the definitions may be under).
      const QSize text = lines_size(metrics, without_mnemonic(button.text()));
      const QStyle* style = button.style();
      // The halving is in whole pixels: a button margin of 5 and a frame of 2 give 2 * (2 + 2) =
      // 8.
      const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) / 2 +
                               style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
      return QSize(text.width() + margins, text.height());
    }
    case ControlKind::check:
    case ControlKind::radio: {
      const auto& button = static_cast<const QAbstractButton&>(widget);
      if (button.text().isEmpty()) return {};
      // The hint includes the indicator and its gap, which the text's width alone would miss.
      return button.sizeHint();
    }
    case ControlKind::group:
    case ControlKind::option: {
      const auto& group = static_cast<const QGroupBox&>(widget);
      if (group.title().isEmpty()) return {};
      // The caption stands in the frame's top edge, inset on both sides.
      const int inset = group.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &group);
      // Covers the caption alone, as a single line; the controls inside the frame play no part.
      return QSize(metrics.horizontalAdvance(without_mnemonic(group.title())) + 2 * inset, metrics.height());
    }
    default: return {};
  }
}

}  // namespace brenvik::gui
