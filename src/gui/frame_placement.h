#pragma once
// The frame window's place on the screen, kept in step with the model: the
// place the program asks for is applied once per ask, and every move or
// resize by the user is reported back (its normal place while maximized).

#include <QObject>

#include "runtime/window_frame.h"

class QWidget;

namespace brenvik::gui {

class FramePlacementKeeper final : public QObject {
 public:
  FramePlacementKeeper(runtime::Frame& frame, QWidget& widget);

  // From the frame's snapshot: applies a new ask.
  void apply(const runtime::FrameSnapshot& snapshot);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void report();

  runtime::Frame& frame_;
  QWidget& widget_;
  int applied_asks_ = 0;
  bool applying_ = false;
};

}  // namespace brenvik::gui
