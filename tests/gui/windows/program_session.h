#pragma once
// The whole program on the window model, driven line by line through the
// script language while the test looks at its windows between the lines:
// each window can be drawn by the Qt front end's window view (offscreen)
// from the model's snapshot, every tab of it in turn.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "gui/window_view.h"
#include "runtime/scripted_front_end.h"
#include "runtime/window.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"
#include "script_engine.h"
#include "shell/program.h"

namespace brenvik::gui::testing {

class ProgramSession {
 public:
  explicit ProgramSession(std::ostream& out) : ui_(runtime::ScriptedFrontEnd::attach_to(system_)) {
    engine_ = std::make_unique<brvscript::ScriptEngine>(system_, *ui_, out,
                                                        [this](std::chrono::milliseconds l) { return wait_end(l); });
    thread_ = std::thread([this] {
      int result = 1;
      try {
        result = shell::run_program(system_);
      } catch (...) {
      }
      std::lock_guard lock(mutex_);
      result_ = result;
      ended_ = true;
      ended_changed_.notify_all();
    });
    const auto give_up = std::chrono::steady_clock::now() + kLimit;
    while (system_.frame().window() == 0 && !wait_end(std::chrono::milliseconds(10)) &&
           std::chrono::steady_clock::now() < give_up) {
    }
    started_ = system_.frame().window() != 0 && system_.wait_all_idle(kLimit);
  }

  ~ProgramSession() {
    // Every window from the newest closed, then File > Exit.
    const auto give_up = std::chrono::steady_clock::now() + kLimit;
    while (!wait_end(std::chrono::milliseconds(0)) && std::chrono::steady_clock::now() < give_up) {
      const std::vector<int> open = system_.open_windows();
      if (open.empty() || (open.size() == 1 && open.front() == system_.frame().window())) break;
      system_.post_user_event(open.back(), runtime::Event{runtime::window_event::kCloseRequest, 0, 0});
      system_.wait_all_idle(std::chrono::milliseconds(200));
    }
    if (!engine_->ended() && !wait_end(std::chrono::milliseconds(0))) engine_->run("quit");
    EXPECT_TRUE(wait_end(kLimit)) << "the program did not end";
    thread_.join();
    engine_.reset();
    system_.attach(nullptr);
  }

  bool started() const { return started_; }
  bool run(const std::string& line) { return engine_->run(line); }
  runtime::WindowSystem& system() { return system_; }
  // The open windows but the frame, oldest first.
  std::vector<int> windows() {
    std::vector<int> open = system_.open_windows();
    std::erase(open, system_.frame().window());
    return open;
  }

 private:
  static constexpr std::chrono::seconds kLimit{20};

  bool wait_end(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_changed_.wait_for(lock, limit, [&] { return ended_; });
  }

  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_;
  std::unique_ptr<brvscript::ScriptEngine> engine_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable ended_changed_;
  bool ended_ = false;
  int result_ = 1;
  bool started_ = false;
};

// A model window drawn by the front end's window view, as the front end
// shows it (the content widget laid out and shown offscreen).
class DrawnWindow {
 public:
  DrawnWindow(runtime::WindowSystem& system, int window, const runtime::WindowSnapshot& snapshot)
      : content_(std::make_unique<QWidget>()) {
    view_ = std::make_unique<WindowView>(system, window, *content_);
    view_->apply(snapshot);
    content_->setMinimumSize(view_->content_size());
    content_->resize(view_->model_content_size(snapshot.size));
    content_->show();
    QApplication::processEvents();
  }
  // The widgets go before the view whose filter watches them.
  ~DrawnWindow() { content_.reset(); }
  DrawnWindow(const DrawnWindow&) = delete;
  DrawnWindow& operator=(const DrawnWindow&) = delete;
  WindowView& view() { return *view_; }
  QWidget& content() { return *content_; }

 private:
  std::unique_ptr<QWidget> content_;
  std::unique_ptr<WindowView> view_;
};

// The snapshot as it would stand with each tab of its sheets selected in
// turn (the snapshot itself when it has no sheet), with a name for each.
inline std::vector<std::pair<std::string, runtime::WindowSnapshot>> every_tab(const runtime::WindowSnapshot& s) {
  std::vector<std::pair<std::string, runtime::WindowSnapshot>> out;
  for (const runtime::Control& c : s.controls) {
    if (c.kind != runtime::ControlKind::sheet) continue;
    const int tabs = runtime::tab_count(s.controls, c.number);
    for (int i = 1; i <= tabs; ++i) {
      runtime::WindowSnapshot copy = s;
      std::string tab_text;
      for (runtime::Control& k : copy.controls) {
        if (k.number == c.number) k.selection = i;
        if (k.number == runtime::tab_at(s.controls, c.number, i)) tab_text = k.text;
      }
      out.emplace_back("tab \"" + tab_text + "\"", std::move(copy));
    }
  }
  if (out.empty()) out.emplace_back("", s);
  return out;
}

}  // namespace brenvik::gui::testing
