#pragma once
// The event loop of a window, run on the thread that opened it: the open
// event first, then every event of the thread's queue (and the window's
// timer) handed to the handlers, until the window closes. A close request
// closes the window unless a handler refuses it; the close event is the last
// one handlers see, and the window is gone from the model when run returns.

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "runtime/event_queue.h"
#include "runtime/window.h"

namespace brenvik::runtime {

class WindowSystem;

enum class Handled {
  kContinue,  // go on with the next event
  kRefuse,    // for a close request: stay open (elsewhere the same as kContinue)
  kClose,     // close the window after this event
};

using WindowHandler = std::function<Handled(const Event&)>;

class WindowLoop {
 public:
  WindowLoop(WindowSystem& system, std::shared_ptr<Window> window);
  ~WindowLoop();  // closes the window if run did not (an exception left it)
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // A handler for one event code (any control), and one for a code on one
  // control. An event goes to its control's handler when there is one, else
  // to its code's handler; a later handler for the same key replaces it.
  void on(int code, WindowHandler handler);
  void on(int code, int control, WindowHandler handler);
  // A shorthand for accepted events of a control.
  void on_accepted(int control, std::function<void()> action);

  // Throws std::logic_error on a thread other than the window's.
  void run();
  // From a handler: close after the current event, as if it answered kClose.
  void close() { closing_ = true; }

  Window& window() { return *window_; }

 private:
  Handled dispatch(const Event& event);

  WindowSystem& system_;
  std::shared_ptr<Window> window_;
  std::map<int, WindowHandler> by_code_;
  std::map<std::pair<int, int>, WindowHandler> by_control_;
  bool closing_ = false;
};

}  // namespace brenvik::runtime
