/*
 * Checks which windows a newer window of the same thread blocks and which of them still takes user
 * events. Each procedure opens a window whose button handler opens another and runs a second loop
 * inside the handler, so the outer loop stands still until the inner one ends. The tests use
 * top_window to find the newer window, then compare what the system and the front end say.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/window_event.h"
#include "runtime/window_loop.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"

namespace brenvik::runtime {
namespace {

using fakes::ScriptedFrontEnd;
constexpr int kOpenDialog = 10;

class ModalityTest : public ::testing::Test {
 protected:
  // A child window whose button opens a second window, modal or not, on the
  // same thread with a loop of its own.
  int start_procedure(bool dialog_modal) {
    return threads.start([this, dialog_modal] {
      WindowSpec spec;
      spec.kind = WindowKind::child;
      spec.controls = {make_control(kOpenDialog, ControlKind::button, "&Options")};
      WindowLoop loop(system, system.open_window(spec));
      loop.on_accepted(kOpenDialog, [this, dialog_modal] {
        WindowSpec dialog;
        dialog.modal = dialog_modal;
        dialog.controls = {make_control(1, ControlKind::button, "OK")};
        WindowLoop inner(system, system.open_window(dialog));
        inner.run();
      });
      loop.run();
    });
  }

  WindowSystem system;
  std::shared_ptr<ScriptedFrontEnd> ui = ScriptedFrontEnd::attach_to(system);
  fakes::ProcedureThreads threads{system};
};

TEST_F(ModalityTest, AModalWindowBlocksOnlyItsOwnThreadsWindows) {
  const int first = start_procedure(true);
  const int second = start_procedure(true);
  const int first_window = ui->window_of(first);
  const int second_window = ui->window_of(second);
  ASSERT_TRUE(ui->accept(second_window, kOpenDialog));
  ui->wait_idle(second);
  const int dialog = system.top_window(second);
  // The handler has opened its window by now, so the top window of this thread must be a different
  // one.
  ASSERT_NE(dialog, second_window);

  // Only the second thread has a dialog so far; the first thread's window is the control case.
  const std::map<int, bool> blocked = {{first_window, false}, {second_window, true}, {dialog, false}};
  for (auto [window, expected] : blocked) {
    EXPECT_EQ(system.blocked(window), expected) << window;
    EXPECT_EQ(ui->window(window).blocked, expected) << window;
  }
  EXPECT_FALSE(ui->accept(second_window, kOpenDialog));
  EXPECT_TRUE(ui->accept(first_window, kOpenDialog));  // the other thread works on
  ui->wait_idle(first);

  // Closing the dialog ends the inner run(), the button handler returns and the outer loop goes
  // on, which makes the older window top and unblocked again.
  ASSERT_TRUE(ui->request_close(dialog));
  ui->wait_idle(second);
  EXPECT_EQ(system.top_window(second), second_window);
  EXPECT_FALSE(system.blocked(second_window));
}

TEST_F(ModalityTest, ANewerWindowThatIsNotModalBlocksNothingButTakesTheEvents) {
  const int thread = start_procedure(false);
  const int window = ui->window_of(thread);
  ASSERT_TRUE(ui->accept(window, kOpenDialog));
  ui->wait_idle(thread);
  const int dialog = system.top_window(thread);
  // Blocking follows from modality alone, so this is false even though the older window's events
  // are refused below.
  EXPECT_FALSE(system.blocked(window));
  // Its thread runs the dialog's loop: the older window cannot be served.
  EXPECT_FALSE(ui->accept(window, kOpenDialog));
  EXPECT_TRUE(ui->accept(dialog, 1));
}

}  // namespace
}  // namespace brenvik::runtime
