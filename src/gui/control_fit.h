#pragma once
// Room for a control's text. The window definitions place controls in
// dialog units made for a narrower font than ours; where a text needs more
// than its place, the front end makes room by one rule everywhere: the
// control is widened into the free space to its right (never past the next
// control on its row nor the edge of what it lies within), and when that
// is not enough its font is made smaller, half a point at a time down to
// kSmallestShare of the size asked for.

#include <QSize>

#include "runtime/control.h"

class QWidget;

namespace brenvik::gui {

inline constexpr double kSmallestShare = 0.75;

// Kinds whose own text must be read whole: prompts, buttons, check boxes,
// radios, captions of groups.
bool fitted_kind(runtime::ControlKind kind);

// The size the widget needs to show its text whole at its current font.
QSize text_room(const QWidget& widget, runtime::ControlKind kind);

}  // namespace brenvik::gui
