/*
 * Installs itself as an event filter on a window's widget and turns left, right and left double
 * presses into the model's key codes. Each is offered to the model through user_key; a press the
 * model takes is swallowed, any other goes on to Qt. The widget owns the filter as its QObject
 * parent.
 */
#include "gui/window_clicks.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include "runtime/key_codes.h"

namespace brenvik::gui {

WindowClicks::WindowClicks(runtime::WindowSystem& system, int window, QWidget& widget)
    : QObject(&widget), system_(system), window_(window) {
  widget.installEventFilter(this);
}

bool WindowClicks::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    int key = 0;
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) key = runtime::key::kMouseLeft2;
    else if (mouse->button() == Qt::LeftButton) key = runtime::key::kMouseLeft;
    else if (mouse->button() == Qt::RightButton) key = runtime::key::kMouseRight;
    // Refused (and left to Qt) when the window does not alert the key.
    if (key != 0 && system_.user_key(window_, key)) return true;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace brenvik::gui
