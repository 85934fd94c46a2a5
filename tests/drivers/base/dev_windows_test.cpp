// The development tools' pick window and options dialog on the window model,
// driven as a user would: the three entries listed, the first preselected,
// Escape or Cancel answering 37 with nothing, OK and Enter the chosen one;
// the options dialog without its owner and driver-string fields when they
// are not asked for, its file button opening the file dialog in the folder
// of the file named, the plain file dialog for a request without those
// fields, the warning box, the driver-string button opening the driver's
// builder, and the working directory never changed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <future>
#include <string>

#include "drivers/base/dev_windows.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/file_open_dialog.h"
#include "runtime/key_codes.h"
#include "support/scripted_front_end.h"

namespace brenvik::drivers {
namespace {

// Answers an empty string if the directory cannot be read.
std::string working_directory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

class DevWindows : public ::testing::Test {
 protected:
  // Declared first because the other members are built on it; being destroyed in reverse order,
  // they are gone before it.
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
  // Escape is tried with the second row selected, to show that a cancel discards the selection.
  const std::vector<Case> cases = {
      {"Escape", 2, 1, 37, ""},
      {"Cancel", 0, 3, 37, ""},
      {"Enter on the preselected first", 0, 0, 0, "PAYERS"},
      {"OK on the third", 3, 2, 0, "TAGS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PickList list("Select Brisquet Table", "Table &Name", "PAYERS|RECIPIENTS|TAGS");
    // pick() does not return until the window is answered, so it runs on a thread of its own while
    // the test plays the user.
    const int thread = threads_.start([&] { dialogs_.pick(list); });
    const int window = front_->window_of(thread);
    ASSERT_NE(window, 0);
    const runtime::WindowSnapshot shown = system_.snapshot(window);
    EXPECT_EQ(shown.title, "Select Brisquet Table");
    const runtime::Control items = system_.window(window)->control(pick_window::kList);
    EXPECT_EQ(items.items, (std::vector<std::string>{"PAYERS", "RECIPIENTS", "TAGS"}));
    // The window counts rows from 1, whereas PickList::chosen() counts from 0, so this is the same
    // first entry.
    EXPECT_EQ(items.selection, 1);
    if (c.select != 0) {
      ASSERT_TRUE(system_.set_user_selection(window, pick_window::kList, c.select));
    }
    // Keys go through the window system and button presses through the front end, so both ways of
    // ending the window are covered.
    switch (c.action) {
      case 0: ASSERT_TRUE(system_.user_key(window, runtime::key::kEnter)); break;
      case 1: ASSERT_TRUE(system_.user_key(window, runtime::key::kEscape)); break;
      case 2: ASSERT_TRUE(front_->accept(window, pick_window::kOk)); break;
      default: ASSERT_TRUE(front_->accept(window, pick_window::kCancel)); break;
    }
    // The dialog's thread writes into the list, so the result is read only after that thread has
    // ended.
    runtime::join_thread(thread);
    EXPECT_EQ(list.result(), c.result);
    EXPECT_EQ(list.answer(), c.answer);
  }
}

TEST_F(DevWindows, TheOptionsDialogShowsOnlyTheFieldsAskedForAndLeavesTheWorkingDirectory) {
  const std::string before = working_directory();
  FileDialogRequest request;
  // Only the owner is asked for, which must leave the driver-string field hidden.
  request.flags = file_dialog_flag::kAskOwner;
  request.title = "Open Brisquet File";
  request.file = "/data/PAYERS.BQT";
  // Carries the answer out of the dialog's thread.
  std::promise<FileDialogAnswer> answered;
  const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
  const int window = front_->window_of(thread);
  ASSERT_NE(window, 0);
  EXPECT_EQ(system_.snapshot(window).title, "Open Brisquet File");
  EXPECT_TRUE(system_.window(window)->shown(options_window::kOwner));
  EXPECT_TRUE(system_.window(window)->control(options_window::kOwner).password);
  EXPECT_FALSE(system_.window(window)->shown(options_window::kString));
  // With the driver-string field hidden the window is 86 - 19 = 67 high.
  EXPECT_EQ(system_.snapshot(window).size.height, 86 - 19);
  EXPECT_EQ(system_.window(window)->control(options_window::kFile).text, "/data/PAYERS.BQT");
  ASSERT_TRUE(system_.set_user_text(window, options_window::kOwner, "Pw9"));
  ASSERT_TRUE(front_->accept(window, options_window::kOk));
  // Waits until the dialog has returned, so the window must have been accepted before this point;
  // the join then ends the thread before the test's locals go away.
  const FileDialogAnswer answer = answered.get_future().get();
  runtime::join_thread(thread);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.file, "/data/PAYERS.BQT");
  EXPECT_EQ(answer.owner, "Pw9");
  EXPECT_EQ(working_directory(), before);
}

TEST_F(DevWindows, TheFileButtonOpensTheFileDialogInTheFilesFolderAndFillsTheField) {
  const std::string before = working_directory();
  FileDialogRequest request;
  // Asking for both fields brings up the options window, from which the file dialog is a second
  // step.
  request.flags = file_dialog_flag::kAskOwner | file_dialog_flag::kAskDriverString;
  request.title = "Open Brisquet File";
  request.filter = "Brisquet Files (*.bqt)|*.BQT|All Files (*.*)|*.*";
  request.file = "/data/office/PAYERS.BQT";
  std::promise<FileDialogAnswer> answered;
  const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
  const int window = front_->window_of(thread);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(system_.window(window)->shown(options_window::kFileButton));
  // Cancelled: the field keeps its name.
  front_->answer_file_dialog(std::nullopt);
  // The scripted answer has to be in place before the press, since the press is what opens the
  // file dialog on the other thread.
  ASSERT_TRUE(front_->accept(window, options_window::kFileButton));
  // The press is handled on the dialog's thread, so the field is read only once that thread has
  // settled.
  ASSERT_TRUE(front_->wait_idle(thread));
  EXPECT_EQ(system_.window(window)->control(options_window::kFile).text, "/data/office/PAYERS.BQT");
  // The user typed another name: the dialog starts in that file's folder.
  ASSERT_TRUE(system_.set_user_text(window, options_window::kFile, "\\srv\\year\\T4EP140.BQT"));
  front_->answer_file_dialog("/srv/other/T4EC130.BQT");
  ASSERT_TRUE(front_->accept(window, options_window::kFileButton));
  ASSERT_TRUE(front_->wait_idle(thread));
  // The chosen path replaces the whole text, folder included.
  EXPECT_EQ(system_.window(window)->control(options_window::kFile).text, "/srv/other/T4EC130.BQT");
  ASSERT_TRUE(front_->accept(window, options_window::kOk));
  const FileDialogAnswer answer = answered.get_future().get();
  runtime::join_thread(thread);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.file, "/srv/other/T4EC130.BQT");
  const std::vector<runtime::FileDialogRequest> shown = front_->file_dialogs();
  // The cancelled dialog counts too, so the first entry belongs to it and the second to the typed
  // name.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].kind, runtime::FileDialogKind::open_file);
  EXPECT_EQ(shown[0].title, "Open Brisquet File");
  EXPECT_EQ(shown[0].start_folder, "/data/office");
  // The patterns after each bar replace those in the label's brackets, *.* becomes *, and the
  // pairs are joined by two semicolons.
  EXPECT_EQ(shown[0].filter, "Brisquet Files (*.BQT);;All Files (*)");
  EXPECT_EQ(shown[1].start_folder, "/srv/year");
  EXPECT_EQ(working_directory(), before);
}

TEST_F(DevWindows, APlainFileRequestIsTheFileDialogItself) {
  const std::string before = working_directory();
  struct Case {
    const char* name;
    std::uint32_t flags;
    // No value means the user cancels.
    std::optional<std::string> chosen;
    int result;
  };
  // The second case asks for the owner as well, yet the open flag still leads to the plain file
  // dialog and not to the options window.
  const std::vector<Case> cases = {
      {"no fields asked for, chosen", 0, "/texts/Drolm.prn", 0},
      {"the open flag with the owner, cancelled", file_dialog_flag::kOpenDialog | file_dialog_flag::kAskOwner,
       std::nullopt, kDialogCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileDialogRequest request;
    request.flags = c.flags;
    request.title = "Open ASCII File";
    request.filter = "Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*";
    request.file = "notes.txt";
    front_->answer_file_dialog(c.chosen);
    std::promise<FileDialogAnswer> answered;
    const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
    // There is no window to drive here: the answer scripted above ends the dialog.
    const FileDialogAnswer answer = answered.get_future().get();
    runtime::join_thread(thread);
    EXPECT_EQ(answer.result, c.result);
    // After a cancel the file is empty, not the name the request came with.
    EXPECT_EQ(answer.file, c.chosen.value_or(""));
    // The front end is shared by both cases and its list grows, so the last entry is this case's.
    const runtime::FileDialogRequest shown = front_->file_dialogs().back();
    EXPECT_EQ(shown.kind, runtime::FileDialogKind::open_file);
    EXPECT_EQ(shown.title, "Open ASCII File");
    EXPECT_EQ(shown.filter, "Text Files (*.TXT *.DOC);;All Files (*)");
    EXPECT_EQ(shown.start_folder, before);  // a name without a folder lies in the working directory
  }
  EXPECT_EQ(working_directory(), before);
}

TEST_F(DevWindows, TheWarningIsAnExclamationBoxWithOk) {
  // Set beforehand, because the thread below waits in the box until it is answered.
  front_->answer_message_box("File Import", runtime::kButtonOk);
  install_dev_dialogs(&dialogs_);
  const int thread = threads_.start([] { drv_warning("File Import", "File Driver does not support File Import"); });
  runtime::join_thread(thread);
  // Uninstalled only after the join, as the thread was still using these dialogs, and before the
  // fixture destroys them.
  install_dev_dialogs(nullptr);
  const std::vector<runtime::MessageBoxRequest> shown = front_->message_boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "File Driver does not support File Import");
  EXPECT_EQ(shown[0].icon, runtime::MessageIcon::exclamation);
  EXPECT_EQ(shown[0].buttons, runtime::kButtonOk);
}

TEST(DevFileFilter, TheDriversFiltersBecomeTheFrontEndsAndNamesGiveTheirFolder) {
  struct Case {
    const char* filter;
    const char* front_end;
  };
  // Semicolons between patterns become blanks. An entry without a bar is treated like one with no
  // patterns, and an empty filter stays empty.
  const std::vector<Case> filters = {
      {"Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*", "Text Files (*.TXT *.DOC);;All Files (*)"},
      {"Brisquet Files (*.bqt)|*.BQT", "Brisquet Files (*.BQT)"},
      {"Plain|*.prn", "Plain (*.prn)"},
      {"Odd (*.x)|", "Odd (*)"},  // no patterns: every file
      {"Dangling", "Dangling (*)"},
      {"", ""},
  };
  for (const Case& c : filters) EXPECT_EQ(front_end_filter(c.filter), c.front_end) << c.filter;
  char buffer[PATH_MAX];
  const std::string cwd = ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
  EXPECT_EQ(folder_of("/data/office/PAYERS.BQT"), "/data/office");
  // The .. cancels year, leaving office under the working directory.
  EXPECT_EQ(folder_of("year\\..\\office\\P.BQT  "), cwd + "/office");  // the program's separators, blank-padded
  EXPECT_EQ(folder_of("P.BQT"), cwd);
  EXPECT_EQ(folder_of("sub/P.BQT"), cwd + "/sub");
  // A blank name counts as no name and gives no folder, unlike P.BQT, which gives the working
  // directory.
  EXPECT_EQ(folder_of("   "), "");
}

// A builder that answers as a user of it would: OK with its edit, or Cancel.
class EditingBuilder final : public DriverClass {
 public:
  // 1 stands for OK and 0 for Cancel; a test may change it between two presses.
  int answer = 1;
  std::vector<std::string> shown;
  int builder_window(std::string& driver_string, bool) override {
    // Records the text before the edit, which shows what the dialog handed over.
    shown.push_back(driver_string);
    if (answer == 1) driver_string += "/ENCRYPT=ON";
    return answer;
  }
  std::string file_mask() const override { return "*.BQT"; }
  std::string file_type_name() const override { return "Brisquet Files"; }
  // Public, so that a test can hold the builder as a local variable.
  ~EditingBuilder() override = default;
};

TEST_F(DevWindows, TheDriverStringButtonOpensTheBuilderOverTheFieldAndCancelLeavesIt) {
  EditingBuilder builder;
  FileDialogRequest request;
  request.flags = file_dialog_flag::kAskOwner | file_dialog_flag::kAskDriverString;
  request.title = "Open Brisquet File";
  request.file = "/data/PAYERS.BQT";
  {
    // Without a builder there is no button.
    std::promise<FileDialogAnswer> answered;
    const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
    const int window = front_->window_of(thread);
    ASSERT_NE(window, 0);
    // The driver string is asked for, but that alone does not bring up its button.
    EXPECT_FALSE(system_.window(window)->shown(options_window::kStringButton));
    ASSERT_TRUE(front_->accept(window, options_window::kCancel));
    EXPECT_EQ(answered.get_future().get().result, 37);
    runtime::join_thread(thread);
  }
  request.builder = &builder;
  std::promise<FileDialogAnswer> answered;
  const int thread = threads_.start([&] { answered.set_value(dialogs_.file_dialog(request)); });
  const int window = front_->window_of(thread);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(system_.window(window)->shown(options_window::kStringButton));
  ASSERT_TRUE(system_.set_user_text(window, options_window::kString, "/TCF=office.tcf"));
  ASSERT_TRUE(front_->accept(window, options_window::kStringButton));
  ASSERT_TRUE(front_->wait_idle(thread));
  // The builder got the text typed into the field, not the request's, and its edit was written
  // back.
  EXPECT_EQ(system_.window(window)->control(options_window::kString).text, "/TCF=office.tcf/ENCRYPT=ON");
  // The dialog's thread is idle after the wait above, so the answer can be changed without racing
  // it.
  builder.answer = 0;
  ASSERT_TRUE(front_->accept(window, options_window::kStringButton));
  ASSERT_TRUE(front_->wait_idle(thread));
  EXPECT_EQ(system_.window(window)->control(options_window::kString).text, "/TCF=office.tcf/ENCRYPT=ON");
  ASSERT_TRUE(front_->accept(window, options_window::kOk));
  const FileDialogAnswer answer = answered.get_future().get();
  runtime::join_thread(thread);
  // The second entry proves that the cancelled press did open the builder, and over the text left
  // by the first edit.
  EXPECT_EQ(builder.shown, (std::vector<std::string>{"/TCF=office.tcf", "/TCF=office.tcf/ENCRYPT=ON"}));
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.driver_string, "/TCF=office.tcf/ENCRYPT=ON");
}

}  // namespace
}  // namespace brenvik::drivers
