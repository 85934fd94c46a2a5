#pragma once
// The scripted front end of the runtime (runtime/scripted_front_end.h) for
// tests: what goes against the script (an unexpected message box or dialog,
// a thread that never becomes idle) fails the test.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/scripted_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"
#include "support/fake_clock.h"

namespace brenvik::fakes {

class ScriptedFrontEnd final : public runtime::ScriptedFrontEnd {
 public:
  // Makes one and attaches it to `system`.
  static std::shared_ptr<ScriptedFrontEnd> attach_to(runtime::WindowSystem& system) {
    auto front_end = std::shared_ptr<ScriptedFrontEnd>(new ScriptedFrontEnd(system));
    front_end->on_complaint([](const std::string& what) { ADD_FAILURE() << what; });
    system.attach(front_end);
    return front_end;
  }

  // Moves the fake clock and lets every window loop look at its timer.
  void advance(FakeClock& clock, std::chrono::milliseconds step) {
    clock.advance(step);
    nudge();
  }

 private:
  explicit ScriptedFrontEnd(runtime::WindowSystem& system) : runtime::ScriptedFrontEnd(system) {}
};

// Procedure threads of one test. Destroying it closes what they left open
// (close requests until the windows are gone, for a test that failed half
// way) and joins them. Declare it after the window system it uses.
class ProcedureThreads {
 public:
  explicit ProcedureThreads(runtime::WindowSystem& system) : system_(system) {}
  ProcedureThreads(const ProcedureThreads&) = delete;
  ProcedureThreads& operator=(const ProcedureThreads&) = delete;
  ~ProcedureThreads() {
    for (int thread : threads_) {
      for (int tries = 0; tries < 100 && system_.top_window(thread) != 0; ++tries) {
        system_.post(thread, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
        system_.wait_idle(thread, std::chrono::milliseconds(20));
      }
    }
    for (int thread : threads_) runtime::join_thread(thread);
  }

  int start(std::function<void()> procedure) {
    const int thread = runtime::start_thread(std::move(procedure));
    threads_.push_back(thread);
    return thread;
  }

 private:
  runtime::WindowSystem& system_;
  std::vector<int> threads_;
};

}  // namespace brenvik::fakes
