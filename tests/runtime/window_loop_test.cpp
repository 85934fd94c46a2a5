/*
 * Runs a WindowLoop on a real procedure thread and checks what its handlers and its window did. A
 * test finds the thread's window with window_of, acts as the user through accept, type, post or
 * request_close, and calls wait_idle or joins the thread before it reads the results. Handlers
 * write to a log that both threads share under a mutex. The timer test and the foreign window test
 * start procedures of their own, the former with a fake clock in place of the real one.
 */
#include "runtime/window_loop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "runtime/display.h"
#include "runtime/window_event.h"
#include "runtime/window_system.h"
#include "support/fake_clock.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
namespace ev = window_event;

constexpr int kAddButton = 10;
constexpr int kAmount = 11;
constexpr int kHiddenButton = 12;
constexpr int kDisabledButton = 13;
constexpr int kRegion = 14;
constexpr int kF5 = 0x74;

WindowSpec amount_window() {
  WindowSpec spec;
  spec.title = "Amounts";
  Control add = make_control(kAddButton, ControlKind::button, "&Add");
  Control amount = make_control(kAmount, ControlKind::entry);
  // The picture lays the total out in twelve characters, so 5.00 is shown after eight spaces. It
  // also decides what typed text counts as a number when the entry is updated.
  amount.picture = "@n12.2";
  Control hidden = make_control(kHiddenButton, ControlKind::button);
  // This control, the disabled one and the region exist for the test of refused user events; no
  // handler is tied to their numbers.
  hidden.hidden = true;
  Control disabled = make_control(kDisabledButton, ControlKind::button);
  disabled.disabled = true;
  Control region = make_control(kRegion, ControlKind::region);
  spec.controls = {add, amount, hidden, disabled, region};
  return spec;
}

// What the procedure thread saw, read by the test once the thread is idle.
class Log {
 public:
  void add(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

class WindowLoopTest : public ::testing::Test {
 protected:
  // A procedure with the amount window: Add adds 1.50 to its total and shows
  // it; completing the entry updates the total from the screen.
  int start_amount_procedure(int refusals = 0) {
    // The count is captured by value because the procedure goes on after this function has
    // returned. The total, the binding and the loop are locals of the procedure thread and last
    // until run() returns.
    return threads.start([this, refusals] {
      auto window = system.open_window(amount_window());
      Decimal total = Decimal::from_cents(500);
      DisplayBinding binding(window);
      binding.bind(kAmount, total);
      WindowLoop loop(system, window);
      int close_requests = 0;
      // The first display happens when the loop delivers the open event, which is why 5.00 is on
      // screen before the user has done anything.
      loop.on(ev::kOpenWindow, [&](const Event&) {
        binding.display_all();
        return Handled::kContinue;
      });
      // Adding changes only the variable; the display call brings the new value to the control.
      // Two presses give 5.00 + 1.50 + 1.50 = 8.00.
      loop.on_accepted(kAddButton, [&] {
        total = total + Decimal::from_cents(150);
        binding.display(kAmount);
      });
      // The total is logged after the update, so a refused entry also shows whether the variable
      // kept its old value.
      loop.on_accepted(kAmount, [&] {
        const UpdateResult result = binding.update(kAmount);
        log.add("update " + std::to_string(static_cast<int>(result.error)) + " total " + total.to_string());
      });
      // The count goes up before it is compared. With one refusal allowed, the first request gives
      // 1 <= 1 and is refused, the second gives 2 <= 1, which is false, and the window may close.
      loop.on(ev::kCloseRequest, [&](const Event&) {
        ++close_requests;
        log.add("close request " + std::to_string(close_requests));
        return close_requests <= refusals ? Handled::kRefuse : Handled::kContinue;
      });
      loop.on(ev::kCloseWindow, [&](const Event&) {
        log.add("close window");
        return Handled::kContinue;
      });
      loop.on(ev::kAlertKey, [&](const Event& e) {
        log.add("alert " + std::to_string(e.data));
        return Handled::kContinue;
      });
      loop.on(ev::kMouseIn, [&](const Event& e) {
        log.add("mouse in " + std::to_string(e.control));
        return Handled::kContinue;
      });
      loop.run();
    });
  }

  WindowSystem system;
  // Declared after the system because members are initialised in order and the front end attaches
  // to it.
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  Log log;
  fakes::ProcedureThreads threads{system};  // last: joined before the rest goes
};

TEST_F(WindowLoopTest, AcceptedButtonChangesTheVariableAndDisplaysIt) {
  const int thread = start_amount_procedure();
  const int window = ui->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(ui->control(window, kAmount).text, "        5.00");
  ASSERT_TRUE(ui->accept(window, kAddButton));
  ASSERT_TRUE(ui->accept(window, kAddButton));
  // The handlers run on the other thread, so the text is final only once that thread is idle.
  ui->wait_idle(thread);
  EXPECT_EQ(ui->control(window, kAmount).text, "        8.00");
}

TEST_F(WindowLoopTest, UpdateThroughThePictureRefusesWhatIsNotANumber) {
  const int thread = start_amount_procedure();
  const int window = ui->window_of(thread);
  ASSERT_TRUE(ui->type(window, kAmount, "12a"));
  ui->wait_idle(thread);
  EXPECT_EQ(ui->control(window, kAmount).text, "12a");  // left for the user to mend
  ASSERT_TRUE(ui->type(window, kAmount, "1,234.5"));
  ui->wait_idle(thread);
  // "12a" logs error 1 and leaves the total at 5.00; "1,234.5" logs error 0, its comma is accepted
  // and the total becomes 1234.50.
  const std::vector<std::string> expected = {"update 1 total 5.00", "update 0 total 1234.50"};
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(WindowLoopTest, ARefusedCloseRequestKeepsTheWindowOpen) {
  const int thread = start_amount_procedure(/*refusals=*/1);
  const int window = ui->window_of(thread);
  ASSERT_TRUE(ui->request_close(window));
  ui->wait_idle(thread);
  EXPECT_NE(system.window(window), nullptr);
  ASSERT_TRUE(ui->request_close(window));
  // The second request lets run() return and the procedure end. Joining waits for that, so the
  // lookup below must find no window.
  ASSERT_TRUE(join_thread(thread));
  EXPECT_EQ(system.window(window), nullptr);
  const std::vector<std::string> expected = {"close request 1", "close request 2", "close window"};
  EXPECT_EQ(log.lines(), expected);
  const std::vector<std::string> transcript = ui->transcript();
  // Both requests appear as posts, but only the second is followed by a close; the refusal leaves
  // no line of its own.
  const std::vector<std::string> expected_transcript = {
      "opened window " + std::to_string(window),
      "post 258/0 to window " + std::to_string(window),
      "post 258/0 to window " + std::to_string(window),
      "closed window " + std::to_string(window)};
  EXPECT_EQ(transcript, expected_transcript);
}

TEST_F(WindowLoopTest, UserEventsAreRefusedWhereAUserCouldNotHaveActed) {
  const int thread = start_amount_procedure();
  const int window = ui->window_of(thread);
  ASSERT_NE(window, 0);
  struct Case {
    const char* what;
    Event event;
    bool taken;
  };
  const std::vector<Case> cases = {
      {"hidden button", {ev::kAccepted, kHiddenButton, 0}, false},
      {"disabled button", {ev::kAccepted, kDisabledButton, 0}, false},
      {"no such control", {ev::kAccepted, 99, 0}, false},
      {"mouse over a button", {ev::kMouseIn, kAddButton, 0}, false},
      {"key not alerted", {ev::kAlertKey, 0, kF5}, false},
      {"open window from outside", {ev::kOpenWindow, 0, 0}, false},
      {"timer from outside", {ev::kTimer, 0, 0}, false},
      {"mouse over the region", {ev::kMouseIn, kRegion, 0}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ui->post(window, c.event), c.taken) << c.what;
  // The same key was refused in the table above. Alerting it on the window is the only difference,
  // and the event is now taken.
  system.window(window)->alert(kF5);
  EXPECT_TRUE(ui->post(window, {ev::kAlertKey, 0, kF5}));
  EXPECT_FALSE(system.set_user_text(window, kDisabledButton, "x"));
  ui->wait_idle(thread);
  // None of the refused events may reach a handler, so the two accepted ones are all that is
  // logged. 0x74 is 116 in decimal.
  const std::vector<std::string> expected = {"mouse in 14", "alert 116"};
  EXPECT_EQ(log.lines(), expected);
}

TEST_F(WindowLoopTest, ManyChangesMakeOneNoticeUntilTheFrontEndLooks) {
  const int thread = start_amount_procedure();
  const int window = ui->window_of(thread);
  ui->window(window);  // the front end has looked
  // Counted after the look, so notices from opening and first displaying the window don't matter.
  const int before = ui->change_notices(window);
  // Each press changes the shown total, but the front end does not look in between, so the three
  // changes share one notice.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui->accept(window, kAddButton));
  ui->wait_idle(thread);
  EXPECT_EQ(ui->change_notices(window), before + 1);
  // Looking again allows the next change to give a fresh notice, the second since the count was
  // taken.
  ui->window(window);
  ASSERT_TRUE(ui->accept(window, kAddButton));
  ui->wait_idle(thread);
  EXPECT_EQ(ui->change_notices(window), before + 2);
}

TEST_F(WindowLoopTest, TheTimerFiresWhenItsPeriodHasPassedOnTheClock) {
  fakes::FakeClock clock;
  platform::ScopedClock scoped(clock);
  // Atomic because the procedure thread increments it while the test thread reads it.
  std::atomic<int> ticks{0};
  const int thread = threads.start([&] {
    WindowSpec spec;
    spec.title = "Ticking";
    auto window = system.open_window(spec);
    window->set_timer(100);  // one second
    WindowLoop loop(system, window);
    loop.on(ev::kTimer, [&](const Event&) {
      ++ticks;
      return Handled::kContinue;
    });
    loop.run();
  });
  ASSERT_NE(ui->window_of(thread), 0);
  struct Step {
    int advance_ms;
    int ticks;
  };
  // The steps add up to 999, 1000, 1500 and 2000 ms. The timer must stay silent one millisecond
  // short of its period, fire at 1000, and fire again only after another full second.
  for (Step step : {Step{999, 0}, Step{1, 1}, Step{500, 1}, Step{500, 2}}) {
    ui->advance(clock, std::chrono::milliseconds(step.advance_ms));
    ui->wait_idle(thread);
    EXPECT_EQ(ticks.load(), step.ticks) << "after " << clock.milliseconds() << " ms";
  }
}

TEST_F(WindowLoopTest, RunRefusesAnotherThreadsWindow) {
  std::shared_ptr<Window> foreign;
  // This thread opens the window and ends without running a loop. The shared pointer keeps the
  // Window object alive for the check below.
  const int thread = threads.start([&] { foreign = system.open_window(WindowSpec{}); });
  ASSERT_TRUE(join_thread(thread));
  ASSERT_NE(foreign, nullptr);
  WindowLoop loop(system, foreign);
  // The loop is built on the test's thread, which did not open the window; the refusal comes from
  // run(), not from the constructor.
  EXPECT_THROW(loop.run(), std::logic_error);
}

}  // namespace
}  // namespace brenvik::runtime
