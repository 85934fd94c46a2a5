/*
 * Changes a form's controls as a user would and checks what the model keeps and what the
 * procedure's handlers see. SetUp starts the procedure and waits for its window; the tests then
 * call the system's set_user functions or post events. Handlers note a line for each event they
 * take, and seen() waits for the thread to be idle before it reads those lines. A change to a
 * control reaches the procedure's variable only when a handler calls update on the binding.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "runtime/display.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
namespace ev = window_event;

constexpr int kProvince = 20;
constexpr int kPreview = 21;
constexpr int kEnglish = 31;
constexpr int kFrench = 32;
constexpr int kName = 40;
constexpr int kLocked = 41;

// A form with a list, a check box, two radios and two entries; each event
// the thread takes is noted with the variables it updated.
class UserInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    thread = threads.start([this] {
      WindowSpec spec;
      Control province = make_control(kProvince, ControlKind::list);
      province.items = {"AB", "BC", "ON"};
      Control english = make_control(kEnglish, ControlKind::radio, "English");
      // The shared parent number puts both radios in one group, so ticking one clears the other.
      english.parent = 30;
      Control french = make_control(kFrench, ControlKind::radio, "French");
      french.parent = 30;
      Control locked = make_control(kLocked, ControlKind::entry);
      locked.read_only = true;
      spec.controls = {province, make_control(kPreview, ControlKind::check), english, french,
                       make_control(kName, ControlKind::entry), locked};
      auto window = system.open_window(spec);
      std::int64_t chosen = 0;
      std::int64_t preview = 0;
      DisplayBinding binding(window);
      binding.bind(kProvince, chosen);
      binding.bind(kPreview, preview);
      WindowLoop loop(system, window);
      loop.on(ev::kNewSelection, [&](const Event&) {
        binding.update(kProvince);
        note("new selection " + std::to_string(chosen));
        return Handled::kContinue;
      });
      // This handler for one control runs instead of the general accepted handler below: ticking
      // the box must give "preview 1" and no "accepted 21".
      loop.on(ev::kAccepted, kPreview, [&](const Event&) {
        binding.update(kPreview);
        note("preview " + std::to_string(preview));
        return Handled::kContinue;
      });
      loop.on(ev::kSelected, [&](const Event& e) {
        note("selected " + std::to_string(e.control));
        return Handled::kContinue;
      });
      loop.on(ev::kAccepted, [&](const Event& e) {
        note("accepted " + std::to_string(e.control));
        return Handled::kContinue;
      });
      loop.run();
    });
    window = ui->window_of(thread);
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a window
    // number that is not zero.
    ASSERT_NE(window, 0);
  }
  void note(std::string line) {
    std::lock_guard lock(mutex);
    lines.push_back(std::move(line));
  }
  std::vector<std::string> seen() {
    // Waiting must come before locking. A handler needs the same mutex to note its line, so
    // holding it here would keep the thread from ever becoming idle.
    ui->wait_idle(thread);
    std::lock_guard lock(mutex);
    return lines;
  }

  WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  std::mutex mutex;
  std::vector<std::string> lines;
  int thread = 0;
  int window = 0;
  // Declared last so that it is destroyed first: the procedures use the system, the mutex and the
  // lines until they have ended.
  fakes::ProcedureThreads threads{system};
};

TEST_F(UserInputTest, SelectionsTicksAndRadiosReachTheProcedure) {
  // This call only changes the selection in the model, so the event is posted separately.
  // Selections count from 1, which makes 3 the last item.
  ASSERT_TRUE(system.set_user_selection(window, kProvince, 3));
  ASSERT_TRUE(ui->post(window, {ev::kNewSelection, kProvince, 0}));
  ASSERT_TRUE(system.set_user_checked(window, kPreview, true));
  ASSERT_TRUE(ui->accept(window, kPreview));
  // No event is posted for the radio, so it leaves no line; its effect is checked on the controls
  // instead. Setting the focus needs no post, as it sends the selected event itself.
  ASSERT_TRUE(system.set_user_checked(window, kFrench, true));
  ASSERT_TRUE(system.set_user_focus(window, kName));
  EXPECT_EQ(seen(), (std::vector<std::string>{"new selection 3", "preview 1", "selected 40"}));
  EXPECT_TRUE(ui->control(window, kFrench).checked);
  EXPECT_FALSE(ui->control(window, kEnglish).checked);
  EXPECT_EQ(ui->window(window).focus, kName);
}

TEST_F(UserInputTest, EditsAUserCouldNotMakeAreRefused) {
  struct Case {
    const char* what;
    bool taken;
  };
  // The edits are made while this table is being built, in the order of its rows; the loop
  // afterwards only checks their results.
  const std::vector<Case> cases = {
      {"selection beyond the items", system.set_user_selection(window, kProvince, 4)},
      {"selection of a check box", system.set_user_selection(window, kPreview, 1)},
      {"clearing a radio", system.set_user_checked(window, kEnglish, false)},
      {"ticking a list", system.set_user_checked(window, kProvince, true)},
      {"typing into a read-only entry", system.set_user_text(window, kLocked, "x")},
      {"typing into no control", system.set_user_text(window, 99, "x")},
      {"focus on no control", system.set_user_focus(window, 99)},
  };
  for (const Case& c : cases) EXPECT_FALSE(c.taken) << c.what;
  // Refusal means that the model is unchanged and that no handler was called.
  EXPECT_EQ(ui->control(window, kProvince).selection, 0);
  EXPECT_TRUE(seen().empty());
}

TEST_F(UserInputTest, AnEventPostedPastTheModelIsStillWaitedFor) {
  // runtime::post cannot wake the loop at once; waiting for idle must still
  // see the event through.
  ASSERT_TRUE(post(thread, Event{ev::kAccepted, kName, 0}));
  // There is no accepted handler for this entry alone, so the general one notes it.
  EXPECT_EQ(seen(), (std::vector<std::string>{"accepted 40"}));
}

}  // namespace
}  // namespace brenvik::runtime
