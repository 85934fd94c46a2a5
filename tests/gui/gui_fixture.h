#pragma once
// The Qt front end attached to a window system of its own, and procedure
// threads that open a model window and record every event their loop takes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui/qt_front_end.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"

namespace brenvik::gui::testing {

// Long enough never to matter on a loaded machine; reaching it is a hang.
inline constexpr std::chrono::seconds kHangLimit{20};

// Runs the Qt event loop until `done` holds; false if it never did.
inline bool pump_until(const std::function<bool()>& done) {
  const auto give_up = std::chrono::steady_clock::now() + kHangLimit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline runtime::WindowSpec window_spec(std::string title, runtime::WindowKind kind, bool modal = false) {
  runtime::WindowSpec spec;
  spec.title = std::move(title);
  spec.kind = kind;
  spec.modal = modal;
  return spec;
}

// A window on a runtime thread of its own, its loop recording each event.
class ModelThread {
 public:
  using Handler = std::function<runtime::Handled(const runtime::Event&, runtime::WindowLoop&)>;

  ModelThread(runtime::WindowSystem& system, runtime::WindowSpec spec, Handler handler = {})
      : system_(system) {
    thread_ = runtime::start_thread([this, spec = std::move(spec), handler = std::move(handler)]() mutable {
      runtime::WindowLoop loop(system_, system_.open_window(std::move(spec)));
      for (int code : runtime::window_event::kEveryCode) {
        if (code == runtime::window_event::kOpenWindow || code == runtime::window_event::kCloseWindow ||
            code == runtime::window_event::kTimer) {
          continue;
        }
        loop.on(code, [this, &loop, handler](const runtime::Event& e) {
          record(e);
          if (e.code == runtime::window_event::kCloseRequest && refuse_close) {
            return runtime::Handled::kRefuse;
          }
          return handler ? handler(e, loop) : runtime::Handled::kContinue;
        });
      }
      {
        std::lock_guard lock(mutex_);
        window_ = loop.window().id();
      }
      changed_.notify_all();
      loop.run();
    });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return window_ != 0; });
  }
  ~ModelThread() {
    refuse_close = false;
    // Again while it is still open: a nested window may hold the first one.
    while (running()) {
      system_.post_user_event(system_.top_window(thread_),
                              runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    runtime::join_thread(thread_);
  }

  int window() const { return window_; }
  int thread() const { return thread_; }
  bool running() const { return system_.window(window_) != nullptr; }
  std::shared_ptr<runtime::Window> model() const { return system_.window(window_); }

  std::vector<runtime::Event> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Pumps Qt until the loop took `event` after the one last waited for.
  bool wait_for(const runtime::Event& event) {
    return pump_until([&] {
      std::lock_guard lock(mutex_);
      for (std::size_t i = first_unseen_; i < events_.size(); ++i) {
        if (events_[i] == event) {
          first_unseen_ = i + 1;
          return true;
        }
      }
      return false;
    });
  }
  // The events after the last one waited for.
  std::vector<runtime::Event> unseen() const {
    std::lock_guard lock(mutex_);
    return {events_.begin() + static_cast<std::ptrdiff_t>(first_unseen_), events_.end()};
  }

  std::atomic<bool> refuse_close{false};

 private:
  void record(const runtime::Event& e) {
    std::lock_guard lock(mutex_);
    events_.push_back(e);
  }

  runtime::WindowSystem& system_;
  int thread_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int window_ = 0;
  std::vector<runtime::Event> events_;
  std::size_t first_unseen_ = 0;
};

class GuiTest : public ::testing::Test {
 protected:
  GuiTest() : front_end(std::make_unique<QtFrontEnd>(system)) {}
  ~GuiTest() override {
    // Queued work for windows of ended threads, then the front end.
    QCoreApplication::processEvents();
  }

  runtime::WindowSystem system;
  std::unique_ptr<QtFrontEnd> front_end;
};

}  // namespace brenvik::gui::testing
