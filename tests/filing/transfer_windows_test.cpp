// The transfer windows on the headless window model, answered by the
// scripted front end: the folders chosen, the boxes, the run to its end.

#include <future>

#include "filing/transfers/payer_copy_transfer.h"
#include "filing/transfers/prior_year_transfer.h"
#include "runtime/settings_file.h"
#include "shell/dictionary_hooks.h"
#include "support/scripted_front_end.h"
#include "transfer_office.h"

namespace brenvik::filing::transfers::testing {
namespace {

// The window procedure blocks on a thread of its own while the test body plays the user. Answers
// to message boxes and folder dialogs must be queued before the action that opens them. Members
// are initialized in the order declared, which matters here: env needs the path of sysdir, and ui_
// and threads_ need system_.
class TransferWindows : public TransferOffice {
 protected:
  // Runs `procedure` on a thread of its own; done() waits for its end.
  void start(std::function<void(runtime::WindowSystem&)> procedure) {
    // The procedure is captured by value because start() returns while the thread is still running
    // it.
    thread_ = threads_.start([this, procedure] {
      procedure(system_);
      // A promise can be fulfilled only once, so a test may start one procedure.
      done_.set_value();
    });
    // Taken before the test touches any control, since press() and text() act on window_. Tests
    // compare it with 0 to make sure a window opened.
    window_ = ui_->window_of(thread_);
  }
  // Gives up after 30 seconds, so a stuck window fails the test instead of hanging it. Call it
  // once per test: a second get_future on the same promise throws.
  bool done() { return done_.get_future().wait_for(std::chrono::seconds(30)) == std::future_status::ready; }
  // For controls after which the thread lives on, because it waits for that thread to go idle.
  // Where a control ends the procedure, the tests call ui_->accept and then done().
  void press(int control) {
    ui_->accept(window_, control);
    ui_->wait_idle(thread_);
  }
  std::string text(int control) { return ui_->control(window_, control).text; }

  brenvik::testing::TempDir sysdir;
  brenvik::testing::ScopedEnv env{"BRENVIK_SYSDIR", sysdir.path()};
  brenvik::testing::TempDir prior;
  shell::DictionaryHooks hooks;
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  fakes::ProcedureThreads threads_{system_};
  std::promise<void> done_;
  int thread_ = 0;
  int window_ = 0;
};

// Controls of the prior-year window.
enum : int { kYearCurrent = 1, kMoneyZero, kDeleteZero, kOldFrom, kOldContinue, kOldCancel, kOldDirFrom = 8, kOldDirTo = 10 };
// Controls of the copy window.
enum : int { kFrom = 1, kTo, kContinue, kCancel, kDirFrom = 6, kDirTo = 8 };

TEST_F(TransferWindows, ThePriorYearWindowRefusesAFolderWithoutDataThenTransfersFromTheChosenOne) {
  {
    dictionary::ProgramGlobals& g = dictionary::globals();
    const std::string parent = g.file_parent.get(), child = g.file_child.get();
    // Points the globals at last year's file names so that add_payer and add_recipient write into
    // the prior folder. The names must be put back before the window starts, or the prior folder
    // would pass for the current one.
    g.file_parent.set(prior.file("T4EP140.BQT"));
    g.file_child.set(prior.file("T4EC140.BQT"));
    const std::int32_t p = add_payer("Harbour Ltd", "2014", "120.00");
    add_recipient(p, "Paid", true, "500.00");
    add_recipient(p, "Unpaid", false);
    g.file_parent.set(parent);
    g.file_child.set(child);
  }
  start([](runtime::WindowSystem& s) { TransferOldWinData(s); });
  ASSERT_NE(window_, 0);
  EXPECT_EQ(ui_->window(window_).title, "Transfer Prior Year's Data");
  EXPECT_EQ(text(kYearCurrent), "  Set tax year 2014 and prior to 2015?");
  // All three boxes start ticked; the test later clears one of them.
  for (int c : {kYearCurrent, kMoneyZero, kDeleteZero}) EXPECT_TRUE(ui_->control(window_, c).checked) << c;
  EXPECT_EQ(text(kOldDirFrom), data.path() + "/") << "no setting yet: the data folder";
  EXPECT_EQ(text(kOldDirTo), data.path() + "/");

  // The From folder is still the data folder, which holds no files of last year, so Continue must
  // refuse.
  ui_->answer_message_box("No Data Available", runtime::kButtonOk);
  press(kOldContinue);
  // Zero left over proves that the scripted box really came up.
  EXPECT_EQ(ui_->unanswered_script(), 0u);
  ASSERT_EQ(system_.top_window(thread_), window_) << "the window stays open";

  ui_->answer_folder_dialog(prior.path());  // without its trailing slash
  press(kOldFrom);
  EXPECT_EQ(text(kOldDirFrom), prior.path() + "/");
  // With this box cleared, the payer's remittance must arrive as the stored 120.00, which is
  // checked below.
  system_.window(window_)->set_checked(kMoneyZero, false);
  ui_->answer_message_box("Data Transfer", runtime::kButtonOk);
  // Continue now closes the window and runs the transfer to its end, hence accept and done()
  // instead of press().
  ui_->accept(window_, kOldContinue);
  ASSERT_TRUE(done());
  EXPECT_EQ(ui_->unanswered_script(), 0u);
  EXPECT_EQ(dictionary::globals().start_mode.load(), 5);
  EXPECT_EQ(dictionary::globals().prior_employee_file.get(), prior.path() + "/T4EC140.BQT");
  // The chosen folder is remembered in the settings with its trailing slash.
  EXPECT_EQ(runtime::get_ini("Initialization", "DataPathT4E14", "", "Norve.ini"), prior.path() + "/");
  const std::vector<StoredPayer> p = payers();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].remittance, "120.00");
  ASSERT_EQ(recipients().size(), 1u) << "the recipient without a slip stays behind";
  const std::vector<runtime::MessageBoxRequest> boxes = ui_->message_boxes();
  ASSERT_FALSE(boxes.empty());
  // The earlier refusal is in the list too, so the report is the last box.
  EXPECT_NE(boxes.back().text.find("Stored: 1 payer(s), 1 recipient(s)."), std::string::npos) << boxes.back().text;
}

TEST_F(TransferWindows, ThePriorYearWindowStartsOnTheFolderTheSettingsKeepAndCancelDoesNothing) {
  // Stored without a trailing slash; the window is expected to add it.
  ASSERT_TRUE(runtime::put_ini("Initialization", "DataPathT4E14", prior.path(), "Norve.ini"));
  start([](runtime::WindowSystem& s) { TransferOldWinData(s); });
  EXPECT_EQ(text(kOldDirFrom), prior.path() + "/");
  ui_->accept(window_, kOldCancel);  // the thread ends with the window
  ASSERT_TRUE(done());
  EXPECT_TRUE(payers().empty());
}

// A folder whose name the settings file cannot hold (a line break, refused
// as it should be) used to be dropped without a word.
TEST_F(TransferWindows, APriorYearFolderTheSettingsCannotHoldSaysChoicesNotSaved) {
  // The directory really exists, so only the settings file can object to its name.
  const std::string odd = prior.path() + "/line\nbreak";
  ASSERT_TRUE(std::filesystem::create_directory(odd));
  start([](runtime::WindowSystem& s) { TransferOldWinData(s); });
  ASSERT_NE(window_, 0);
  ui_->answer_folder_dialog(odd);
  press(kOldFrom);
  // Two boxes follow one press: first the refused setting, then the empty folder. The refusal to
  // save therefore does not stop Continue from looking for data.
  ui_->answer_message_box("Choices Not Saved", runtime::kButtonOk);
  ui_->answer_message_box("No Data Available", runtime::kButtonOk);
  press(kOldContinue);
  EXPECT_EQ(ui_->unanswered_script(), 0u);
  const std::vector<runtime::MessageBoxRequest> boxes = ui_->message_boxes();
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].title, "Choices Not Saved");
  EXPECT_NE(boxes[0].text.find("Norve.ini"), std::string::npos) << boxes[0].text;
  // The default "-" comes back only if nothing was stored, which tells a missing entry from an
  // empty one.
  EXPECT_EQ(runtime::get_ini("Initialization", "DataPathT4E14", "-", "Norve.ini"), "-");
  // The window is still open after the refusal, so Cancel is needed to end the thread.
  ui_->accept(window_, kOldCancel);
  ASSERT_TRUE(done());
}

TEST_F(TransferWindows, TheCopyNeedsAnOperator) {
  // With user 0 the procedure ends after its message box and opens no copy window. That is why the
  // thread is started by hand: start() would ask for a window.
  dictionary::globals().user.store(0);
  ui_->answer_message_box("Operator Required", runtime::kButtonOk);
  thread_ = threads_.start([this] {
    TransferWinData(system_);
    done_.set_value();
  });
  ASSERT_TRUE(done());
  EXPECT_EQ(ui_->unanswered_script(), 0u);
}

TEST_F(TransferWindows, TheCopyWindowAsksBeforeCopyingIntoTheSameFolderAndSetsTheFileNames) {
  add_payer("O'Brien & Co", "2015");
  dictionary::ProgramGlobals& g = dictionary::globals();
  const std::string parent = g.file_parent.get();
  std::promise<std::uint8_t> answer;
  // Calls the folder step alone to see its return value and the names it sets. The promise is
  // captured by reference, so the thread must finish before the test body returns.
  thread_ = threads_.start([this, &answer] {
    answer.set_value(GetDataTfrDirs(system_));
    done_.set_value();
  });
  window_ = ui_->window_of(thread_);
  ASSERT_NE(window_, 0);
  EXPECT_EQ(ui_->window(window_).title, "Transfer Data");
  EXPECT_TRUE(ui_->control(window_, kDirFrom).read_only);
  EXPECT_EQ(text(kDirFrom), data.path() + "/");
  EXPECT_EQ(text(kDirTo), data.path() + "/");
  // Both folders start as the data folder, so Continue asks first. Answering No must leave the
  // globals as they were.
  ui_->answer_message_box("From = To", runtime::kButtonNo);
  press(kContinue);
  ASSERT_EQ(system_.top_window(thread_), window_) << "No keeps the window open";
  EXPECT_EQ(g.file_parent.get(), parent);
  // The folder is accepted by the dialog but does not exist; the check comes at Continue.
  ui_->answer_folder_dialog(prior.path() + "/gone");
  press(kTo);
  ui_->answer_message_box("Directory Not Found", runtime::kButtonOk);
  press(kContinue);
  ASSERT_EQ(system_.top_window(thread_), window_) << "a To folder that is not there keeps the window open";
  ui_->answer_folder_dialog(prior.path());
  press(kTo);
  EXPECT_EQ(text(kDirTo), prior.path() + "/");
  ui_->accept(window_, kContinue);
  ASSERT_TRUE(done());
  // 1 is the answer once both folders are accepted. The From and To names are then the folder plus
  // the same file name, for example T4EP150.BQT.
  EXPECT_EQ(answer.get_future().get(), 1);
  EXPECT_EQ(g.file_parent.get(), data.path() + "/T4EP150.BQT");
  EXPECT_EQ(g.file_parent_to.get(), prior.path() + "/T4EP150.BQT");
  EXPECT_EQ(g.file_child_to.get(), prior.path() + "/T4EC150.BQT");
}

TEST_F(TransferWindows, TheCopyRunsFromTheFoldersThroughTheTagListToTheOtherFolder) {
  const std::int32_t obrien = add_payer("O'Brien & Co", "2015");
  add_recipient(obrien, "Tremblay", true, "100.00");
  add_recipient(obrien, "Nguyen", false);
  // Never tagged, so this payer must not reach the other folder.
  add_payer("Left Behind", "2015");
  dictionary::ProgramGlobals& g = dictionary::globals();
  // The tag list opens with the current payer tagged, so the test can press Continue without
  // choosing anyone.
  g.current_payer.store(obrien);
  const std::string parent = g.file_parent.get(), child = g.file_child.get();
  start([](runtime::WindowSystem& s) { TransferWinData(s); });
  ASSERT_NE(window_, 0);
  ui_->answer_folder_dialog(prior.path());
  press(kTo);
  // press() fits here because the same thread goes on to open the tag list, which then becomes
  // window_.
  press(kContinue);
  // The tag list of the From folder, the current payer tagged.
  window_ = ui_->window_of(thread_);
  ASSERT_NE(window_, 0);
  EXPECT_EQ(g.file_parent.get(), parent) << "the globals name the current folder while the list is open";
  ui_->answer_message_box("Data Transfer", runtime::kButtonOk);
  ui_->accept(window_, 10);  // the tag list's Continue
  ASSERT_TRUE(done());
  EXPECT_EQ(ui_->unanswered_script(), 0u);
  // The run must hand back the globals naming the folder it started from.
  EXPECT_EQ(g.file_parent.get(), parent);
  EXPECT_EQ(g.file_child.get(), child);
  std::vector<StoredPayer> p;
  std::vector<StoredRecipient> r;
  in_folder(prior.path(), [&] {
    p = payers();
    r = recipients();
  });
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].name, "O'Brien & Co");
  // Both recipients are copied, with or without a slip, unlike in the prior-year transfer above.
  ASSERT_EQ(r.size(), 2u);
  // Compared with the payer's number in the target folder, so the link must hold there.
  EXPECT_EQ(r[0].payer, p[0].number);
  // Read from the original folder: both payers are still there, since this is a copy and not a
  // move.
  EXPECT_EQ(payers().size(), 2u);
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

namespace brenvik::filing::transfers::testing {
namespace {

// A damaged file of last year is told from the window's Continue, before
// any progress window, and the procedure ends without ending the program:
// before, its open raised the fatal message and the program hung.
TEST_F(TransferWindows, ADamagedPriorYearFileIsToldBeforeTheTransferAndTheProgramGoesOn) {
  // The files exist but hold 8192 bytes of "x", so the answer is a read failure and not "No Data
  // Available". Each temporary stream closes at the end of its statement, so the bytes are on disk
  // before the window starts.
  std::ofstream(prior.file("T4EP140.BQT"), std::ios::binary) << std::string(8192, 'x');
  std::ofstream(prior.file("T4EC140.BQT"), std::ios::binary) << std::string(8192, 'x');
  start([](runtime::WindowSystem& s) { TransferOldWinData(s); });
  ASSERT_NE(window_, 0);
  ui_->answer_folder_dialog(prior.path());
  press(kOldFrom);
  ui_->answer_message_box("Data Transfer", runtime::kButtonOk);
  ui_->accept(window_, kOldContinue);
  ASSERT_TRUE(done());
  EXPECT_EQ(ui_->unanswered_script(), 0u);
  // Filled if the program was told to end, so it must stay empty.
  EXPECT_TRUE(halted.empty()) << "a damaged file must not end the program";
  const std::vector<runtime::MessageBoxRequest> boxes = ui_->message_boxes();
  // Exactly one box: the damage is told once, with no second message after it.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("Stopped: the file " + prior.path() + "/T4EP140.BQT cannot be read"), std::string::npos)
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("nothing was transferred"), std::string::npos) << boxes[0].text;
  EXPECT_TRUE(payers().empty());
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing
