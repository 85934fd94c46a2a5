#pragma once
// A window's share of the frame's toolbar: the buttons this window acts on,
// enabled on the frame while the window is open and disabled again when it
// closes, and what each does when its accepted event reaches this window
// (the frame hands a press to the thread of the active child window).

#include <functional>
#include <map>

#include "framework/window_part.h"
#include "runtime/window_frame.h"

namespace brenvik::framework {

class Toolbar final : public WindowPart {
 public:
  explicit Toolbar(runtime::Frame& frame) : frame_(frame) {}

  // Replaces the action of `button`. Buttons the frame does not hold are
  // left out when the window starts.
  void Handle(int button, std::function<HandlerResult()> action);
  bool Handles(int button) const { return actions_.contains(button); }

  void Start(WindowController& controller) override;
  HandlerResult HandleEvent(WindowController& controller, const runtime::Event& event) override;
  void Stop(WindowController& controller) override;

 private:
  runtime::Frame& frame_;
  std::map<int, std::function<HandlerResult()>> actions_;
  std::map<int, bool> enabled_;  // buttons Start enabled, for Stop
};

}  // namespace brenvik::framework
