#pragma once
// A part of a window controller (a toolbar, a list, a resizer): it sees the
// window's events before the controller does and is started and stopped with
// the window.

#include "framework/handler_result.h"
#include "runtime/event_queue.h"

namespace brenvik::framework {

class WindowController;

class WindowPart {
 public:
  virtual ~WindowPart() = default;

  // The window has opened (after the controller's set-up): alert keys,
  // enable what applies.
  virtual void Start(WindowController& controller) { (void)controller; }
  // Anything other than kGoOn ends the event's handling there and is the
  // controller's answer.
  virtual HandlerResult HandleEvent(WindowController& controller, const runtime::Event& event) {
    (void)controller;
    (void)event;
    return HandlerResult::kGoOn;
  }
  // The tear-down: give back what Start took.
  virtual void Stop(WindowController& controller) { (void)controller; }
};

}  // namespace brenvik::framework
