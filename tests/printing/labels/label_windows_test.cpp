// The label set-up window (payer and recipient modes: what it shows, the
// refusal of a run without labels, what Continue keeps and Cancel does not,
// the tray, the printer dialog) and the alignment window with the loop that
// prints test labels, keeps the offsets and prints the data.

#include <filesystem>
#include <future>

#include "dictionary/program_globals.h"
#include "framework/error_reporter.h"
#include "printing/labels/alignment.h"
#include "printing/labels/label_settings.h"
#include "printing/labels/mail_labels.h"
#include "printing/labels/select_printer_labels.h"
#include "printing/select_printer.h"
#include "runtime/report/print_requests.h"
#include "runtime/settings_file.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"
#include "support/temp_dir.h"

namespace brenvik::printing::labels {
namespace {

// Drives the label set-up and alignment windows through a scripted front end, and the loop between
// alignment and printing through callbacks. start() runs a window on a thread of its own and gives
// back a future for its answer; the test then types and presses by control number and reads the
// answer with get(). What a window keeps is checked in the settings file of a temporary directory.
// The loop tests replace both the window and the print, so they open neither.
enum : int { kFormType = 2, kSlipT4E = 4, kOnFile = 5, kExtraQty = 7, kSkipQty = 9, kSelect = 11,
             kPrinterSelected = 14, kPaperTray = 16, kPaperSize = 18, kContinue = 19, kCancel = 20 };
// The alignment window's own control numbers. They overlap with those of the set-up window, so a
// number means something only for the window now open.
enum : int { kXPos = 2, kYPos = 5, kWarn = 7, kBtnCancel = 8, kBtnAlign = 9, kBtnPrint = 10, kClose = 11 };

// Holds one window at a time: each start() points thread_ and window_ at the newest one, and
// press(), type() and text() act on that.
class LabelWindowsTest : public ::testing::Test {
 protected:
  LabelWindowsTest() {
    // The globals outlive a test. They are reset before and after, so the language set by the
    // French test does not reach the next one.
    dictionary::reset_globals();
    framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
    // The first printer is the one a set-up without a stored printer shows.
    printing_->set_printers({"Office Laser", "Label Printer"});
  }
  // The message box hook refers to system_, so it is taken away here, before the members are
  // destroyed.
  ~LabelWindowsTest() override {
    framework::error_reporter().SetMessageBox(nullptr);
    dictionary::reset_globals();
  }

  // Runs `body` on a window thread and passes its result on through the future. The promise is
  // shared because the thread's function outlives this call. An exception is recorded as a test
  // failure with its text, then thrown on.
  template <typename Result, typename Body>
  std::future<Result> start(Body body) {
    auto promise = std::make_shared<std::promise<Result>>();
    std::future<Result> result = promise->get_future();
    thread_ = threads_.start([promise, body] {
      try {
        promise->set_value(body());
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
        throw;
      }
    });
    window_ = ui_->window_of(thread_);
    return result;
  }
  // Opens the set-up window for a job; the answer arrives in choice_, 1 for Continue and 0 for
  // Cancel.
  void open(std::int16_t job) {
    choice_ = start<std::int32_t>([this, job] { return FnSelectPrinterLabels(system_, job); });
  }
  // Waits in real time for the window to close. The result can be taken once.
  template <typename T>
  static T get(std::future<T>& result) {
    EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return result.get();
  }
  // For buttons that leave the window open, since it waits for the window's thread to come to
  // rest. Tests that close the window call accept() directly and then wait with get().
  void press(int button) {
    ui_->accept(window_, button);
    ui_->wait_idle(thread_);
  }
  // Changes the box first and then reports it to the window, as a click would.
  void tick(int box) {
    ASSERT_TRUE(system_.set_user_checked(window_, box, true));
    press(box);
  }
  void type(int control, const std::string& text) {
    ASSERT_TRUE(ui_->type(window_, control, text));
    ui_->wait_idle(thread_);
  }
  std::string text(int control) { return ui_->control(window_, control).text; }
  // Tells a refused Continue from an accepted one: the window is gone once it has closed.
  bool window_open() { return system_.window(window_) != nullptr; }

  static void store(const char* key, const std::string& value) {
    ASSERT_TRUE(runtime::put_ini(kLabelsSection, key, value, kNorveIni));
  }
  static std::string stored(const char* key) { return runtime::get_ini(kLabelsSection, key, "<none>", kNorveIni); }
  // Used to show that the file was not even created, which is stricter than checking single keys.
  std::string norve_ini() const { return sysdir_.path() + "/Norve.ini"; }

  brenvik::testing::TempDir sysdir_;
  brenvik::testing::ScopedEnv env_{"BRENVIK_SYSDIR", sysdir_.path()};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<runtime::report::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  fakes::ProcedureThreads threads_{system_};
  std::future<std::int32_t> choice_;
  int thread_ = 0;
  int window_ = 0;
};

// Something is ticked and typed before Cancel, so there are changes to lose. The missing settings
// file shows that neither they nor the defaults were written.
TEST_F(LabelWindowsTest, AFirstPayerSetUpShowsTheDefaultsAndCancelWritesNothing) {
  open(kPayerLabelsJob);
  EXPECT_EQ(ui_->window(window_).title, "Mailing Labels - Payer");
  const runtime::Control list = ui_->control(window_, kFormType);
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0], "Avery 05261 (4\" x 1\")");
  EXPECT_EQ(list.items[1], "Avery 05260 (2 5/8\" x 1\")");
  // Selections count from 1, so this is items[0].
  EXPECT_EQ(list.selection, 1);
  EXPECT_FALSE(ui_->control(window_, kSlipT4E).checked);
  EXPECT_FALSE(ui_->control(window_, kOnFile).checked);
  // Counts are shown right-aligned in four places.
  EXPECT_EQ(text(kExtraQty), "   0");
  EXPECT_FALSE(ui_->control(window_, kExtraQty).disabled);
  EXPECT_EQ(text(kSkipQty), "   0");
  EXPECT_EQ(text(kPrinterSelected), "Office Laser");
  EXPECT_EQ(text(kPaperTray), "Auto select");
  EXPECT_EQ(text(kPaperSize), "Labels");
  tick(kSlipT4E);
  type(kSkipQty, "12");
  ASSERT_TRUE(ui_->accept(window_, kCancel));
  EXPECT_EQ(get(choice_), 0);
  EXPECT_FALSE(std::filesystem::exists(norve_ini()));
}

TEST_F(LabelWindowsTest, ContinueWithNoLabelAskedForBeepsRefusesAndStaysOpen) {
  struct Case {
    const char* name;
    std::int16_t job;
    std::string extras;  // typed before Continue
  };
  // In recipient mode the extras are disabled and 0: only a tick will do.
  const Case cases[] = {{"payer", kPayerLabelsJob, "0"}, {"recipient", kRecipientLabelsJob, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Three stored extras would be enough for a run. In payer mode the typed 0 must win over them,
    // and in recipient mode they must not show or count at all.
    store("PayerQty", "3");
    ui_->answer_message_box("Required Information Missing", runtime::kButtonOk);
    open(c.job);
    if (c.job == kRecipientLabelsJob) {
      EXPECT_EQ(ui_->window(window_).title, "Mailing Labels - Recipient");
      EXPECT_TRUE(ui_->control(window_, kExtraQty).disabled);
      EXPECT_EQ(text(kExtraQty), "   0");
    } else {
      type(kExtraQty, c.extras);
    }
    press(kContinue);
    ASSERT_FALSE(ui_->message_boxes().empty());
    const runtime::MessageBoxRequest box = ui_->message_boxes().back();
    EXPECT_EQ(box.title, "Required Information Missing");
    EXPECT_EQ(box.text, "In order to print forms, you must\nchoose at least one copy to print.");
    EXPECT_EQ(box.icon, runtime::MessageIcon::information);
    const std::vector<std::string> transcript = ui_->transcript();
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "beep 48"), transcript.end());
    EXPECT_TRUE(window_open());
    ASSERT_TRUE(ui_->accept(window_, kCancel));
    EXPECT_EQ(get(choice_), 0);
    // The settings file exists here because of the stored PayerQty, so a key that Continue would
    // write is checked instead.
    EXPECT_EQ(stored("SkipQty"), "<none>");
  }
}

// The ticks and extras belong to one mode, while the skip count and label stock are shared. The
// recipient run therefore opens with the payer run's 7 and second stock, but without its tick.
TEST_F(LabelWindowsTest, ContinueKeepsEachModesOwnKeysAndTheSharedOnes) {
  open(kPayerLabelsJob);
  tick(kOnFile);
  type(kExtraQty, "2");
  type(kSkipQty, "7");
  ASSERT_TRUE(system_.set_user_selection(window_, kFormType, 2));
  press(kFormType);
  ASSERT_TRUE(ui_->accept(window_, kContinue));
  EXPECT_EQ(get(choice_), 1);
  const std::vector<std::pair<const char*, std::string>> payer{
      {"PayerT4E", "0"}, {"PayerAll", "1"}, {"PayerQty", "2"}, {"SkipQty", "7"},
      {"FormType", "2"}, {"Printer", "Office Laser"}, {"PaperTray", "265"}, {"RcptT4E", "<none>"}};
  for (const auto& [key, value] : payer) EXPECT_EQ(stored(key), value) << key;

  open(kRecipientLabelsJob);
  EXPECT_EQ(ui_->control(window_, kFormType).selection, 2);
  EXPECT_EQ(text(kSkipQty), "   7");  // shared by both modes
  EXPECT_FALSE(ui_->control(window_, kOnFile).checked);
  tick(kSlipT4E);
  ASSERT_TRUE(ui_->accept(window_, kContinue));
  EXPECT_EQ(get(choice_), 1);
  EXPECT_EQ(stored("RcptT4E"), "1");
  EXPECT_EQ(stored("RcptAll"), "0");
  // The recipient window shows 0 extras, and that 0 must not overwrite the payer's 2.
  EXPECT_EQ(stored("PayerQty"), "2");  // left as the payer run kept it
}

TEST_F(LabelWindowsTest, ACountThatIsNoWholeNumberIsRefused) {
  ui_->answer_message_box("Invalid Count", runtime::kButtonOk);
  open(kPayerLabelsJob);
  // A label is asked for, so the refusal can come only from the count and not from the
  // missing-copies check.
  tick(kSlipT4E);
  ASSERT_TRUE(system_.set_user_text(window_, kSkipQty, "x1"));
  press(kContinue);
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_EQ(ui_->message_boxes().back().text, "Skip must be a whole number from 0 to 9999.");
  EXPECT_TRUE(window_open());
  ASSERT_TRUE(ui_->accept(window_, kCancel));
  EXPECT_EQ(get(choice_), 0);
  EXPECT_FALSE(std::filesystem::exists(norve_ini()));
}

// A stored tray is not shown again: 4 is on file, yet the window starts at auto select. A tray
// chosen in the printer dialog is shown and kept until the label stock changes.
TEST_F(LabelWindowsTest, ASavedTrayShowsAsAutoSelectAndTheDialogsPrinterAndTrayAreKept) {
  store("Printer", "Label Printer");
  store("PaperTray", "4");
  open(kPayerLabelsJob);
  EXPECT_EQ(text(kPrinterSelected), "Label Printer");
  EXPECT_EQ(text(kPaperTray), "Auto select");

  // A cancelled dialog changes nothing.
  printing_->answer_printer_dialog(std::nullopt);
  press(kSelect);
  EXPECT_EQ(text(kPrinterSelected), "Label Printer");
  printing_->answer_printer_dialog(runtime::report::PrinterChoice{"Office Laser", 2});
  press(kSelect);
  EXPECT_EQ(text(kPrinterSelected), "Office Laser");
  EXPECT_EQ(text(kPaperTray), "Lower tray");
  ASSERT_EQ(printing_->printer_dialogs().size(), 2u);
  // The dialog opens on the printer now shown in the window, here the stored one.
  EXPECT_EQ(printing_->printer_dialogs()[0].device, "Label Printer");
  // Another label stock starts the tray again at Auto select.
  ASSERT_TRUE(system_.set_user_selection(window_, kFormType, 2));
  press(kFormType);
  EXPECT_EQ(text(kPaperTray), "Auto select");
  // The change of stock has cleared the tray, so it is chosen again; the 2 stored at the end comes
  // from this second choice.
  printing_->answer_printer_dialog(runtime::report::PrinterChoice{"Office Laser", 2});
  press(kSelect);
  tick(kSlipT4E);
  ASSERT_TRUE(ui_->accept(window_, kContinue));
  EXPECT_EQ(get(choice_), 1);
  EXPECT_EQ(stored("Printer"), "Office Laser");
  EXPECT_EQ(stored("PaperTray"), "2");
}

// Two numbers, 15 and 265, both stand for auto select, and a number not in the list gets a word of
// its own in each language.
TEST_F(LabelWindowsTest, TrayNamesInBothLanguages) {
  EXPECT_EQ(LabelTrayName(8, false), "Tractor feed");
  EXPECT_EQ(LabelTrayName(15, false), "Auto select");
  EXPECT_EQ(LabelTrayName(265, true), "Choix automatique");
  EXPECT_EQ(LabelTrayName(99, false), "UNKNOWN");
  EXPECT_EQ(LabelTrayName(99, true), "INCONNU");
}

// The answer is one digit for the button, 0 for a test print and 1 for the data, then the two
// changes in thousandths of an inch with 3000 added. So 0.25 to the left is 3000 - 250 = 2750,
// giving "027503000", and 1 inch down is 4000, giving "130004000".
TEST_F(LabelWindowsTest, TheAlignmentWindowAnswersTheChoiceAndTheChange) {
  struct Case {
    const char* name;
    std::string x, y;
    int button;
    std::string answer;
  };
  const Case cases[] = {
      {"test print, 0.25 to the left", "-0.25", "0", kBtnAlign, "027503000"},
      {"print data, 1 down", "", "1", kBtnPrint, "130004000"},
      {"cancel", "0.50", "0", kBtnCancel, kAlignmentCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::future<std::string> answer = start<std::string>([this] { return FnAlignment(system_); });
    EXPECT_EQ(ui_->window(window_).title, "Alignment - Change in Inches");
    EXPECT_EQ(text(kWarn), "Do not use cumulative values");
    EXPECT_EQ(text(kBtnAlign), "Print &Xs && 9s");
    EXPECT_TRUE(ui_->control(window_, kClose).hidden);
    EXPECT_EQ(text(kXPos), " 0.00");  // never the last change
    // An empty x leaves the field as opened, so its 0.00 must come back as 3000.
    if (!c.x.empty()) type(kXPos, c.x);
    type(kYPos, c.y);
    ASSERT_TRUE(ui_->accept(window_, c.button));
    EXPECT_EQ(get(answer), c.answer);
  }
  // Closed any other way: Cancel.
  std::future<std::string> answer = start<std::string>([this] { return FnAlignment(system_); });
  ASSERT_TRUE(ui_->request_close(window_));
  EXPECT_EQ(get(answer), kAlignmentCancel);
}

// Exactly one inch is accepted in the test above, while 1.50 is refused with a message and the
// window stays open for another try.
TEST_F(LabelWindowsTest, TheAlignmentWindowRefusesAChangeBeyondAnInch) {
  ui_->answer_message_box("Alignment", runtime::kButtonOk);
  std::future<std::string> answer = start<std::string>([this] { return FnAlignment(system_); });
  type(kXPos, "1.50");
  press(kBtnPrint);
  EXPECT_TRUE(window_open());
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_EQ(ui_->message_boxes().back().title, "Alignment");
  ASSERT_TRUE(ui_->accept(window_, kBtnCancel));
  EXPECT_EQ(get(answer), kAlignmentCancel);
}

TEST_F(LabelWindowsTest, TheFrenchAlignmentTexts) {
  // Set before the window opens, so its texts are made in French.
  dictionary::globals().language = 1;
  std::future<std::string> answer = start<std::string>([this] { return FnAlignment(system_); });
  EXPECT_EQ(ui_->window(window_).title, "Alignement - Modification en pouces");
  // The literal is split because the "e" after \xE9 is itself a hex digit and would be read as
  // part of the escape.
  EXPECT_EQ(text(kBtnPrint), "Imprimer &donn\xE9" "es");
  EXPECT_EQ(ui_->control(window_, kBtnPrint).position.x, 110);
  EXPECT_EQ(text(kBtnCancel), "&Annuler");
  ASSERT_TRUE(ui_->accept(window_, kBtnCancel));
  EXPECT_EQ(get(answer), kAlignmentCancel);
}

// Called directly on the test's thread, since no window is expected to open and wait for input.
// The empty transcript shows that none did.
TEST_F(LabelWindowsTest, ARecipientRunStartedInAnotherModeSelectsNothingAndEnds) {
  for (const std::uint8_t mode : {0, 3}) {
    const LabelRunResult run = MailLabelsRecipient(system_, mode);
    EXPECT_TRUE(run.cancelled) << int(mode);
    EXPECT_FALSE(run.printed);
  }
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_TRUE(ui_->transcript().empty());
  EXPECT_FALSE(std::filesystem::exists(norve_ini()));
}

// The loop, with the prints recorded instead of made.
class AlignmentLoopTest : public LabelWindowsTest {
 protected:
  // Plays the given answers in turn as if they came from the alignment window, and answers Cancel
  // once they run out, so the loop comes to an end. With fail_tests, test prints fail while data
  // prints would still succeed.
  LabelRunResult loop(std::vector<std::string> answers, bool fail_tests = false) {
    std::size_t next = 0;
    LabelArguments base;
    base.tagged = 4;
    base.printer = "Label Printer";
    base.paper_tray = 7;
    return AlignAndPrint(
        system_, base,
        [&](const LabelArguments& a) {
          // Keeps a copy of what each print was asked to do, in order, for the tests to compare.
          prints_.push_back(a);
          LabelOutcome o;
          o.result = a.test && fail_tests ? 2 : 1;
          o.print_failed = a.test && fail_tests;
          o.printed = !o.print_failed;
          return o;
        },
        [&] { return next < answers.size() ? answers[next++] : std::string(kAlignmentCancel); });
  }
  std::vector<LabelArguments> prints_;
};

// AlignmentCode() takes hundredths of an inch and the offsets are in thousandths: 40 + 10 * 10 =
// 140. The second answer changes nothing, so the data prints at 140 as well; a change is added
// once, to the offsets of the last test print.
TEST_F(AlignmentLoopTest, ATestPrintMovedRightThenPrintDataKeepsTheOffsetsAndPrints) {
  store("LaserXpos", "40");
  store("LaserYpos", "-10");
  const LabelRunResult run = loop({AlignmentCode(false, 10, 0), AlignmentCode(true, 0, 0)});
  EXPECT_TRUE(run.printed);
  EXPECT_EQ(run.test_prints, 1);
  ASSERT_EQ(prints_.size(), 2u);
  EXPECT_TRUE(prints_[0].test);
  EXPECT_EQ(prints_[0].x_offset, 140);
  EXPECT_EQ(prints_[0].y_offset, -10);
  EXPECT_FALSE(prints_[1].test);
  EXPECT_EQ(prints_[1].x_offset, 140);
  EXPECT_EQ(prints_[1].printer, "Label Printer");
  EXPECT_EQ(prints_[1].paper_tray, 7);
  EXPECT_EQ(prints_[1].tagged, 4);
  EXPECT_EQ(stored("LaserXpos"), "140");
  EXPECT_EQ(stored("LaserYpos"), "-10");
}

// The changes add up but stop at the limits: -200 - 1000 is held at -250, and down at -198, where
// the second change leaves it. The answers then run out, which cancels, and neither offset is
// written.
TEST_F(AlignmentLoopTest, CancelAfterTwoTestPrintsKeepsTheOffsetsAsTheyWere) {
  store("LaserXpos", "-200");
  const LabelRunResult run = loop({AlignmentCode(false, -100, -100), AlignmentCode(false, 0, -100)});
  EXPECT_TRUE(run.cancelled);
  EXPECT_FALSE(run.printed);
  ASSERT_EQ(prints_.size(), 2u);
  EXPECT_EQ(prints_[0].x_offset, -250);  // stops at its limit
  EXPECT_EQ(prints_[1].y_offset, -198);
  EXPECT_EQ(stored("LaserXpos"), "-200");
  EXPECT_EQ(stored("LaserYpos"), "<none>");
}

// The waiting "print data" answer is not acted on: one print is recorded, and no offsets are kept.
TEST_F(AlignmentLoopTest, AFailedTestPrintEndsTheRun) {
  const LabelRunResult run = loop({AlignmentCode(false, 0, 0), AlignmentCode(true, 0, 0)}, true);
  EXPECT_TRUE(run.failed);
  EXPECT_FALSE(run.printed);
  EXPECT_EQ(prints_.size(), 1u);
  EXPECT_EQ(stored("LaserXpos"), "<none>");
}

}  // namespace
}  // namespace brenvik::printing::labels
