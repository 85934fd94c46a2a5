// The development tools' pick window and options dialog on the window model,
// driven as a user would: the three entries listed, the first preselected,
// Escape or Cancel answering 37 with nothing, OK and Enter the chosen one;
// the options dialog without its owner and driver-string fields when they
// are not asked for, and the working directory never changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <future>
#include <string>

#include "drivers/base/dev_windows.h"
#include "runtime/key_codes.h"
#include "support/scripted_front_end.h"

namespace brenvik::drivers {
namespace {

std::string working_directory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class DevWindows : public ::testing::Test {
 protected:
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> front_ = fakes::ScriptedFrontEnd::attach_to(system_);
  fakes::ProcedureThreads threads_{system_};
  WindowDevDialogs dialogs_{system_};
};

TEST_F(DevWindows, ThePickWindowListsTheEntriesAndAnswersAsItsKeysSay) {
  struct Case {
    const char* name;
    int select;  // the row the user picks (from 1), 0: none
    int action;  // 0: Enter, 1: Escape, 2: OK, 3: Cancel
    int result;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"Escape", 2, 1, 37, ""},
      {"Cancel", 0, 3, 37, ""},
      {"Enter on the preselected first", 0, 0, 0, "PAYERS"},
      {"OK on the third", 3, 2, 0, "TAGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickList list("Select Brisquet Table", "Table &Name", "PAYERS|RECIPIENTS|TAGS");
    const int thread = threads_.start([&] { dialogs_.pick(list); });
    const int window = front_->window_of(thread);
    ASSERT_NE(window, 0);
    const runtime::WindowSnapshot shown = system_.snapshot(window);
    EXPECT_EQ(shown.title, "Select Brisquet Table");
    const runtime::Control items = system_.window(window)->control(pick_window::kList);
    EXPECT_EQ(items.items, (std::vector<std::string>{"PAYERS", "RECIPIENTS", "TAGS"}));
    EXPECT_EQ(items.selection, 1);
    if (c.select != 0) {
      ASSERT_TRUE(system_.set_user_selection(window, pick_window::kList, c.select));
    }
    switch (c.action) {
      case 0: ASSERT_TRUE(system_.user_key(window, runtime::key::kEnter)); break;
      case 1: ASSERT_TRUE(system_.user_key(window, runtime::key::kEscape)); break;
      case 2: ASSERT_TRUE(front_->accept(window, pick_window::kOk)); break;
      default: ASSERT_TRUE(front_->accept(window, pick_window::kCancel)); break;
    }
    runtime::join_thread(thread);
    EXPECT_EQ(list.result(), c.result);
    EXPECT_EQ(list.answer(), c.answer);
  }
}

TEST_F(DevWindows, TheOptionsDialogShowsOnlyTheFieldsAskedForAndLeavesTheWorkingDirectory) {
  const std::string before = working_directory();
  FileDialogRequest request;
  request.flags = file_dialog_flag::kAskOwner;
  request.title = "Open Brisquet File";
  request.file = "/data/PAYERS.BQT";
  std::promise<FileDialogAnswer> answered;
  const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
  const int window = front_->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(system_.snapshot(window).title, "Open Brisquet File");
  EXPECT_TRUE(system_.window(window)->shown(options_window::kOwner));
  EXPECT_TRUE(system_.window(window)->control(options_window::kOwner).password);
  EXPECT_FALSE(system_.window(window)->shown(options_window::kString));
  EXPECT_EQ(system_.snapshot(window).size.height, 86 - 19);
  EXPECT_EQ(system_.window(window)->control(options_window::kFile).text, "/data/PAYERS.BQT");
  ASSERT_TRUE(system_.set_user_text(window, options_window::kOwner, "Pw9"));
  ASSERT_TRUE(front_->accept(window, options_window::kOk));
  const FileDialogAnswer answer = answered.get_future().get();
  runtime::join_thread(thread);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.file, "/data/PAYERS.BQT");
  EXPECT_EQ(answer.owner, "Pw9");
  EXPECT_EQ(working_directory(), before);
}

}  // namespace
}  // namespace brenvik::drivers
