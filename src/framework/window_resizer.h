#pragma once
// WindowResizer: when the user changes a window's size, its controls keep
// their places and sizes in proportion to the window, so a list grows with
// its window and the buttons under it move down. The proportions are taken
// from the window as it opened.

#include <map>

#include "framework/window_part.h"
#include "runtime/control.h"
#include "runtime/window.h"

namespace brenvik::framework {

class WindowResizer final : public WindowPart {
 public:
  void Start(WindowController& controller) override;
  HandlerResult HandleEvent(WindowController& controller, const runtime::Event& event) override;

  // The window's size as the resizer took it (its controls' extent when the
  // window gave none).
  runtime::WindowSize Original() const { return original_; }

 private:
  runtime::WindowSize original_{};
  std::map<int, runtime::ControlPosition> positions_;
};

}  // namespace brenvik::framework
