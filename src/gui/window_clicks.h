#pragma once
// Mouse clicks on the body of a window (not on one of its controls) reach
// the model as the mouse keys, for a window that alerts them (the splash
// closes at a click).

#include <QObject>

#include "runtime/window_system.h"

class QWidget;

namespace brenvik::gui {

class WindowClicks final : public QObject {
 public:
  WindowClicks(runtime::WindowSystem& system, int window, QWidget& widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  runtime::WindowSystem& system_;
  const int window_;
};

}  // namespace brenvik::gui
