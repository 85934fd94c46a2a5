/*
 * Applies the placement in a frame snapshot to a widget, and sends the widget's later moves,
 * resizes and state changes back to the frame through an event filter. The ask count keeps apply()
 * from putting an old place over what the user has done since.
 */
#include "gui/frame_placement.h"

#include <QEvent>
#include <QWidget>

namespace brenvik::gui {

FramePlacementKeeper::FramePlacementKeeper(runtime::Frame& frame, QWidget& widget)
    : frame_(frame), widget_(widget) {
  widget_.installEventFilter(this);
}

void FramePlacementKeeper::apply(const runtime::FrameSnapshot& snapshot) {
  if (!snapshot.placement || snapshot.placement_asks == applied_asks_) return;
  applied_asks_ = snapshot.placement_asks;
  const runtime::FramePlacement& p = *snapshot.placement;
  if (p.width <= 0 || p.height <= 0) return;
  // setGeometry and setWindowState can send their events before they return; the flag keeps those
  // from being reported as the user's.
  applying_ = true;
  widget_.setGeometry(p.x, p.y, p.width, p.height);
  if (p.maximized) widget_.setWindowState(widget_.windowState() | Qt::WindowMaximized);
  applying_ = false;
}

bool FramePlacementKeeper::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_ && !applying_ &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
       event->type() == QEvent::WindowStateChange)) {
    report();
  }
  return QObject::eventFilter(watched, event);
}

void FramePlacementKeeper::report() {
  if (!widget_.isVisible()) return;
  const bool maximized = widget_.isMaximized();
  const QRect r = maximized ? widget_.normalGeometry() : widget_.geometry();
  if (r.width() <= 0 || r.height() <= 0) return;
  frame_.set_user_placement({r.x(), r.y(), r.width(), r.height(), maximized});
}

}  // namespace brenvik::gui
