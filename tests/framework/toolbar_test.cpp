/*
 * Runs a frame window and a browse window on two threads of one window system and checks how the
 * browse's toolbar handlers act on the frame's buttons. A press reaches the frame's loop, which
 * hands the accepted event to the active child, and the handler then runs on the browse's thread.
 * The handlers leave their results in atomics, which the test reads once both threads are idle.
 */
#include "framework/toolbar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "framework/window_controller.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "support/scripted_front_end.h"

namespace brenvik::framework {
namespace {

namespace ev = runtime::window_event;

constexpr int kInsert = 3001;
constexpr int kChange = 3002;
constexpr int kDelete = 3003;

class Browse final : public WindowController {
 public:
  Browse(runtime::WindowSystem& system, std::atomic<int>& taken, std::atomic<int>& taken_on)
      : WindowController(system, "Browse"), toolbar_(system.frame()) {
    // The frame has no button 9999, so opening the browse must also cope with a handler whose
    // button does not exist.
    for (int button : {kInsert, kChange, 9999}) {
      toolbar_.Handle(button, [button, &taken, &taken_on] {
        taken = button;
        taken_on = runtime::current_thread();
        return HandlerResult::kDone;
      });
    }
  }
  HandlerResult SetUp() override {
    WindowController::SetUp();
    AddPart(toolbar_);
    runtime::WindowSpec spec;
    spec.kind = runtime::WindowKind::child;
    OpenWindow(spec);
    return HandlerResult::kGoOn;
  }

 private:
  Toolbar toolbar_;
};

TEST(Toolbar, EnablesItsButtonsWhileOpenAndTakesThemOnItsThread) {
  runtime::WindowSystem system;
  auto front_end = fakes::ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads(system);
  runtime::Frame& frame = system.frame();
  for (int button : {kInsert, kChange, kDelete}) {
    // All three start disabled, so a button found enabled later was enabled by the browse.
    frame.add_toolbar_button({.number = button, .disabled = true});
  }
  const int frame_thread = threads.start([&] {
    runtime::WindowSpec spec;
    spec.kind = runtime::WindowKind::frame;
    runtime::WindowLoop loop(system, system.open_window(spec));
    loop.on(ev::kAccepted, [&](const runtime::Event& e) {
      frame.hand_to_active_child(e);
      return runtime::Handled::kContinue;
    });
    loop.run();
  });
  front_end->window_of(frame_thread);

  std::atomic<int> taken{0};
  std::atomic<int> taken_on{0};
  Browse browse(system, taken, taken_on);
  const int browse_thread = threads.start([&] { browse.Run(); });
  const int browse_window = front_end->window_of(browse_thread);

  auto enabled = [&] {
    std::vector<int> on;
    for (int button : {kInsert, kChange, kDelete}) {
      if (!frame.toolbar_button(button).disabled) on.push_back(button);
    }
    return on;
  };
  EXPECT_EQ(enabled(), (std::vector<int>{kInsert, kChange}));
  EXPECT_FALSE(frame.press_toolbar_button(kDelete));  // not the browse's: stays disabled
  ASSERT_TRUE(frame.press_toolbar_button(kChange));
  // The frame goes first because the press passes through it; the browse could look idle before
  // the event is handed on.
  front_end->wait_idle(frame_thread);
  front_end->wait_idle(browse_thread);
  EXPECT_EQ(taken.load(), kChange);
  EXPECT_EQ(taken_on.load(), browse_thread);

  // Joining waits for the browse to finish, so the check below sees the toolbar as the browse left
  // it.
  front_end->request_close(browse_window);
  runtime::join_thread(browse_thread);
  EXPECT_TRUE(enabled().empty());
}

}  // namespace
}  // namespace brenvik::framework
