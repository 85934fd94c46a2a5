#pragma once
// A front end without a screen, for tests: drives the window model as a user
// would (post an event to a window, type into a control), waits until a
// thread has dealt with everything (idle on its queue), reads properties,
// answers message boxes from a script, and keeps a transcript.
//
// An unexpected message box (none scripted, or another title than the next
// scripted one) fails the test and is answered with its default button, so
// that the asking thread does not hang.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/message_box.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"
#include "support/fake_clock.h"

namespace brenvik::fakes {

class ScriptedFrontEnd final : public runtime::FrontEnd {
 public:
  // Long enough never to matter on a loaded machine; reaching it is a hang.
  static constexpr std::chrono::milliseconds kIdleLimit{20'000};

  // Makes one and attaches it to `system`.
  static std::shared_ptr<ScriptedFrontEnd> attach_to(runtime::WindowSystem& system) {
    auto front_end = std::shared_ptr<ScriptedFrontEnd>(new ScriptedFrontEnd(system));
    system.attach(front_end);
    return front_end;
  }

  // --- the script -------------------------------------------------------
  // The next message box must have this title; it is answered with `button`.
  void answer_message_box(std::string title, unsigned button) {
    std::lock_guard lock(mutex_);
    script_.push_back({std::move(title), button});
  }
  std::size_t unanswered_script() const {
    std::lock_guard lock(mutex_);
    return script_.size();
  }

  // --- acting as the user -----------------------------------------------
  bool post(int window, const runtime::Event& event) {
    // Noted first, so that the transcript keeps cause before effect.
    const std::string what = "post " + std::to_string(event.code) + "/" +
                             std::to_string(event.control) + " to window " + std::to_string(window);
    note(what);
    const bool taken = system_.post_user_event(window, event);
    if (!taken) note(what + " refused");
    return taken;
  }
  bool accept(int window, int control) {
    return post(window, runtime::Event{runtime::window_event::kAccepted, control, 0});
  }
  bool request_close(int window) {
    return post(window, runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
  }
  // Types the text into the control and completes the entry (accepted).
  // Wait for the thread before typing again: the text is the screen's, and
  // the next typing replaces it.
  bool type(int window, int control, const std::string& text) {
    if (!system_.set_user_text(window, control, text)) {
      note("type into " + std::to_string(control) + " of window " + std::to_string(window) +
           " refused");
      return false;
    }
    return accept(window, control);
  }
  // Moves the fake clock and lets every window loop look at its timer.
  void advance(FakeClock& clock, std::chrono::milliseconds step) {
    clock.advance(step);
    system_.nudge_all();
  }

  // --- waiting and reading ----------------------------------------------
  // Fails the test when the thread does not become idle.
  bool wait_idle(int thread) {
    const bool idle = system_.wait_idle(thread, kIdleLimit);
    if (!idle) ADD_FAILURE() << "thread " << thread << " never became idle";
    return idle;
  }
  // The thread's top window once it is idle; 0 (and a failure) when none.
  int window_of(int thread) {
    if (!wait_idle(thread)) return 0;
    const int window = system_.top_window(thread);
    if (window == 0) ADD_FAILURE() << "thread " << thread << " has no window";
    return window;
  }
  runtime::WindowSnapshot window(int id) { return system_.snapshot(id); }
  runtime::Control control(int window, int control) { return system_.window(window)->control(control); }

  std::vector<std::string> transcript() const {
    std::lock_guard lock(mutex_);
    return transcript_;
  }
  // Change notices for a window since it opened.
  int change_notices(int window) const {
    std::lock_guard lock(mutex_);
    auto it = notices_.find(window);
    return it == notices_.end() ? 0 : it->second;
  }
  int frame_notices() const {
    std::lock_guard lock(mutex_);
    return frame_notices_;
  }
  // The requests shown, in order.
  std::vector<runtime::MessageBoxRequest> message_boxes() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  // Called inside show_message_box, on the asking thread, before it answers.
  void on_message_box(std::function<void(const runtime::MessageBoxRequest&)> probe) {
    std::lock_guard lock(mutex_);
    probe_ = std::move(probe);
  }

  // --- FrontEnd ---------------------------------------------------------
  void window_opened(int window) override { note("opened window " + std::to_string(window)); }
  void window_changed(int window) override {
    std::lock_guard lock(mutex_);
    ++notices_[window];
  }
  void window_closed(int window) override { note("closed window " + std::to_string(window)); }
  void frame_changed() override {
    std::lock_guard lock(mutex_);
    ++frame_notices_;
  }
  void show_message_box(const runtime::MessageBoxRequest& request,
                        std::promise<unsigned> answer) override {
    std::function<void(const runtime::MessageBoxRequest&)> probe;
    unsigned button = request.default_button;
    bool expected = false;
    {
      std::lock_guard lock(mutex_);
      shown_.push_back(request);
      probe = probe_;
      if (!script_.empty() && script_.front().title == request.title) {
        button = script_.front().button;
        script_.pop_front();
        expected = true;
      }
    }
    if (!expected) {
      ADD_FAILURE() << "unexpected message box \"" << request.title << "\": " << request.text;
    }
    if (probe) probe(request);
    note("message box \"" + request.title + "\" answered " + std::to_string(button));
    answer.set_value(button);
  }

 private:
  struct Answer {
    std::string title;
    unsigned button;
  };

  explicit ScriptedFrontEnd(runtime::WindowSystem& system) : system_(system) {}

  void note(std::string line) {
    std::lock_guard lock(mutex_);
    transcript_.push_back(std::move(line));
  }

  runtime::WindowSystem& system_;
  mutable std::mutex mutex_;
  std::deque<Answer> script_;
  std::vector<std::string> transcript_;
  std::map<int, int> notices_;
  int frame_notices_ = 0;
  std::vector<runtime::MessageBoxRequest> shown_;
  std::function<void(const runtime::MessageBoxRequest&)> probe_;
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
