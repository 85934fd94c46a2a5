#pragma once
// The program's own icon (a slip with its boxes), drawn by our code in the
// sizes a window manager asks for; the same drawing as the icon theme's
// data/desktop/brenvik15.svg. Every window and dialog carries it.

#include <QIcon>

namespace brenvik::gui {

QIcon program_icon();

}  // namespace brenvik::gui
