/*
 * Drives one window from its open event to its close event, giving each event to the handler
 * registered for it. run pulls events from WindowSystem::next_event and dispatches them until
 * closing_ is set, by a handler's answer or through close, or until the thread ends.
 */
#include "runtime/window_loop.h"

#include <stdexcept>

#include "platform/clock.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"

namespace brenvik::runtime {

WindowLoop::WindowLoop(WindowSystem& system, std::shared_ptr<Window> window)
    : system_(system), window_(std::move(window)) {
  if (window_ == nullptr) throw std::invalid_argument("WindowLoop: no window");
}

// After a normal run the window is already gone, and close_window returns at once for an unknown
// id.
WindowLoop::~WindowLoop() { system_.close_window(window_->id()); }

void WindowLoop::on(int code, WindowHandler handler) { by_code_[code] = std::move(handler); }

void WindowLoop::on(int code, int control, WindowHandler handler) {
  by_control_[{code, control}] = std::move(handler);
}

void WindowLoop::on_accepted(int control, std::function<void()> action) {
  on(window_event::kAccepted, control, [action = std::move(action)](const Event&) {
    action();
    return Handled::kContinue;
  });
}

Handled WindowLoop::dispatch(const Event& event) {
  if (auto it = by_control_.find({event.code, event.control}); it != by_control_.end()) {
    return it->second(event);
  }
  if (auto it = by_code_.find(event.code); it != by_code_.end()) return it->second(event);
  return Handled::kContinue;
}

void WindowLoop::run() {
  if (current_thread() != window_->thread()) {
    throw std::logic_error("WindowLoop::run: window " + std::to_string(window_->id()) +
                           " belongs to thread " + std::to_string(window_->thread()));
  }
  WindowSystem::LoopScope scope(system_);
  std::int64_t timer_origin = platform::current_clock().milliseconds();
  // Cleared before the open event, so a close made by the open handler counts.
  closing_ = false;
  if (dispatch(Event{window_event::kOpenWindow, 0, 0}) == Handled::kClose) closing_ = true;
  while (!closing_) {
    std::optional<Event> event = system_.next_event(*window_, timer_origin);
    if (!event) break;  // the thread is ending
    const Handled result = dispatch(*event);
    if (result == Handled::kClose) closing_ = true;
    // A handler that refuses but has also called close still ends the loop, because closing_ is
    // not cleared in here.
    if (event->code == window_event::kCloseRequest && result != Handled::kRefuse) closing_ = true;
  }
  dispatch(Event{window_event::kCloseWindow, 0, 0});
  system_.close_window(window_->id());
}

}  // namespace brenvik::runtime
