// The form frame over a tiny form of the tests' own (two slips a page, the
// print sequence of the job and operator): the progress window, the filter's
// bound names, the preview and its answer, printing at once, Cancel, the
// label variant whose pages go straight to the printer, a failed print job
// and a failed read.

#include <future>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/error_reporter.h"
#include "platform/clock.h"
#include "platform/program_dir.h"
#include "printing/form_frame.h"
#include "runtime/error_codes.h"
#include "runtime/key_codes.h"
#include "runtime/report/layout.h"
#include "runtime/report/scripted_printing.h"
#include "support/dictionary_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"

namespace brenvik::printing {
namespace {

using dictionary::RecordType;
using runtime::report::FieldValue;

// The filter of TinyForm picks slips by this job and the operator below; add_slips also stores one
// record that misses each of them.
constexpr std::int16_t kJob = 501;
constexpr std::int32_t kOperator = 3;

// The smallest form that exercises the frame: one band, one text control, one slip for each record
// read. The base class drives the run and calls the overrides below.
class TinyForm final : public FormReport {
 public:
  TinyForm(runtime::WindowSystem& system, FormKind kind, FormArguments arguments)
      : FormReport(system, "TinyForm", kJob, kind, std::move(arguments)) {
    // Two slips of 5000 fill the body's 10000, so a third starts a new page. The page counts in
    // the tests rest on this: 3 slips make 2 pages.
    layout_.body = {500, 500, 7500, 10000};
    runtime::report::Band slip;
    slip.name = "slip";
    slip.height = 5000;  // two a page
    // The lambda looks up the dictionary of the thread that calls it, each time it is called. The
    // text is therefore that of the record current at that moment, not one fixed when the layout
    // is built.
    slip.add(runtime::report::value_control({0, 0, 4000, 200}, [] {
      return FieldValue(dictionary::thread_dictionary().fields(RecordType::PrintOne45).text("NAME"));
    }));
    layout_.add_detail(std::move(slip), 0);
  }

 protected:
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void SetUpView(runtime::report::View& view) override {
    view.set_order(&dictionary::thread_dictionary().file(RecordType::PrintOne45).Key("KEYPRINTSEQ"));
    // Both halves must hold for a record to be read. G:User and TagNumber are not bound in this
    // class, so the filter relies on them being bound outside it.
    view.set_filter("ONE:USER = G:User AND ONE:TAGNUMBER = TagNumber");
  }
  // Runs the base class's step first, then prints the slip band once for the record. The base's
  // result is not looked at: the run goes on whatever it was.
  framework::HandlerResult ProcessRecord() override {
    FormReport::ProcessRecord();
    Engine().print(layout_.detail("slip"));
    return framework::HandlerResult::kGoOn;
  }

 private:
  runtime::report::Layout layout_;
};

// Runs the form on a thread of its own while the test thread plays the user: it moves the clock,
// presses controls and reads what reached the scripted front end and printers. Records, printers
// and globals are set before start, because the form may use them as soon as it runs.
class FormFrameTest : public dictionary::testing::DictionaryTest {
 protected:
  FormFrameTest() {
    platform::set_program_dir(BRENVIK_BIN_DIR);  // the shipped Lookup tables
    dictionary::globals().user = kOperator;
    // Sends error messages to the window system of this test, where ui_ can answer and record
    // them.
    framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
    // The printers that exist. "Gone Printer", used further down, is left out on purpose so that
    // its job fails.
    printing_->set_printers({"Office Laser", "Back Room"});
  }

  void add_sequence(std::int32_t user, std::int16_t job, const std::string& name) {
    dictionary::DictionaryFile& one = file(RecordType::PrintOne45);
    ASSERT_EQ(one.Open(), 0);
    one.PrimeRecord();
    one.Fields().set_integer("USER", user);
    one.Fields().set_integer("TAGNUMBER", job);
    one.Fields().set_text("NAME", name);
    ASSERT_EQ(one.Insert(), 0);
    one.Close();
  }
  // `count` slips of the job and operator, "Slip 01" onwards, and two that
  // the filter leaves out.
  void add_slips(int count) {
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Slip %02d", i);
      add_sequence(kOperator, kJob, name);
    }
    // Each of these misses one half of the filter, the first by operator and the second by job, so
    // a filter that dropped either half would print one of them.
    add_sequence(kOperator + 1, kJob, "Other operator");
    add_sequence(kOperator, 17, "Other job");
  }

  // Returns while the form is still running. The lambda therefore takes kind and arguments by
  // value and shares the promise, as the locals here are gone before the form ends.
  void start(FormKind kind, FormArguments arguments) {
    auto outcome = std::make_shared<std::promise<FormOutcome>>();
    outcome_ = outcome->get_future();
    thread_ = threads_.start([this, outcome, kind, arguments] {
      dictionary::InitDictionary();
      {
        // The inner scope destroys the form before KillDictionary takes the thread's dictionary
        // away. The outcome is handed over earlier still, so the test may go on while this thread
        // is closing down.
        TinyForm form(system_, kind, arguments);
        outcome->set_value(form.RunForm());
      }
      dictionary::KillDictionary();
    });
    window_ = ui_->window_of(thread_);
  }
  // tagged is the total the progress is measured against, not the number of slips stored; a test
  // may give the two different values.
  FormArguments arguments(std::int32_t tagged, std::string printer = "Office Laser", std::int32_t tray = 4) {
    FormArguments a;
    a.paper_tray = tray;
    a.tagged = tagged;
    a.printer = std::move(printer);
    a.records_per_tick = 25;  // the clock stands still here: batches as the cases count them
    return a;
  }
  // One tick of the progress window's timer: the next batch is read.
  void tick() { ui_->advance(clock_, std::chrono::milliseconds(100)); }
  // For checks or a Cancel in the middle of a run: the batch must be finished before the window is
  // read or pressed. The tick that ends a run is followed by outcome() instead.
  void tick_and_wait() {
    tick();
    ui_->wait_idle(thread_);
  }
  // To be called once for each start, since get() empties the future.
  FormOutcome outcome() {
    EXPECT_EQ(outcome_.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return outcome_.get();
  }
  // The first text of every page of every print job.
  std::vector<std::string> printed() const {
    // Covers all jobs since the test began, in print order, so a test with several runs sees their
    // texts one after another.
    std::vector<std::string> out;
    for (const runtime::report::PrintJobRequest& job : printing_->print_jobs())
      for (const runtime::report::SharedPage& page : job.pages)
        for (const runtime::report::TextItem* text : page->texts()) out.push_back(text->text);
    return out;
  }

  // The order matters: members are built from the top and destroyed from the bottom. The clock
  // comes before the scope that refers to it, and the window system before the front end and
  // threads that use it.
  fakes::FakeClock clock_;
  platform::ScopedClock scoped_clock_{clock_};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<runtime::report::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  fakes::ProcedureThreads threads_{system_};
  std::future<FormOutcome> outcome_;
  int thread_ = 0;
  int window_ = 0;
};

TEST_F(FormFrameTest, ACompletedRunPreviewsFormsPreviewAndPrintsWhenAskedOnThePrinterAndTrayGiven) {
  add_slips(3);
  // Left by an earlier run on another thread: it must not stop this one.
  dictionary::globals().preview_cancelled = 1;
  // Given before start, because the preview opens on the form's thread and needs its answer ready.
  printing_->answer_preview(true);
  start(FormKind::kSlips, arguments(3));

  const runtime::WindowSnapshot w = ui_->window(window_);
  EXPECT_EQ(w.title, "Progress...");
  EXPECT_EQ(w.size, (runtime::WindowSize{142, 59}));
  // 10 hundredths of a second are the 100 milliseconds that tick() moves the clock by, so one tick
  // fires the timer once.
  EXPECT_EQ(w.timer_hundredths, 10);
  EXPECT_EQ(ui_->control(window_, kFormProgressBar).kind, runtime::ControlKind::progress);
  EXPECT_EQ(ui_->control(window_, kFormProgressUser).text, "");
  EXPECT_EQ(ui_->control(window_, kFormProgressCancel).text, "Cancel");
  EXPECT_TRUE(printing_->print_jobs().empty());

  // Three slips fit in one batch of 25, so a single tick reads them all and finishes the run.
  tick();
  const FormOutcome o = outcome();
  EXPECT_EQ(o.result, 1);
  EXPECT_TRUE(o.printed);
  EXPECT_FALSE(o.preview_cancelled);
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews()[0].title, "Forms Preview");
  EXPECT_EQ(printing_->previews()[0].pages, 2u);
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  const runtime::report::PrintJobRequest job = printing_->print_jobs()[0];
  EXPECT_EQ(job.options.name, "TinyForm");
  EXPECT_EQ(job.printer.device, "Office Laser");
  EXPECT_EQ(job.printer.paper_tray, 4);
  EXPECT_EQ(job.pages.size(), 2u);
  // Only the job's and the operator's slips, in the sequence's order.
  EXPECT_EQ(printed(), (std::vector<std::string>{"Slip 01", "Slip 02", "Slip 03"}));
}

TEST_F(FormFrameTest, APreviewLeftWithoutPrintingPrintsNothingAndSaysSoForThisRun) {
  add_slips(2);
  printing_->answer_preview(false);
  start(FormKind::kSlips, arguments(2));
  tick();
  const FormOutcome o = outcome();
  // The result tells that the run was completed, not that something was printed; that is what
  // printed and preview_cancelled are for.
  EXPECT_EQ(o.result, 1);
  EXPECT_FALSE(o.printed);
  EXPECT_TRUE(o.preview_cancelled);
  EXPECT_EQ(dictionary::globals().preview_cancelled.load(), 1);
  EXPECT_EQ(printing_->previews().size(), 1u);
  EXPECT_TRUE(printing_->print_jobs().empty());
}

TEST_F(FormFrameTest, WithoutPreviewThePagesPrintAtOnce) {
  struct Case {
    const char* name;
    std::uint8_t preview_forms;
    std::optional<bool> preview;  // the run's own choice
  };
  // An empty choice leaves the decision to the global, while false wins over a global of 1.
  const Case cases[] = {{"G:PREVIEWFORMS 0", 0, std::nullopt},
                        {"the run's choice over G:PREVIEWFORMS 1", 1, false}};
  add_slips(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dictionary::globals().preview_forms = c.preview_forms;
    FormArguments args = arguments(3);
    args.preview = c.preview;
    // The print jobs of earlier cases stay in the list, so each case counts from where it began.
    const std::size_t jobs_before = printing_->print_jobs().size();
    start(FormKind::kSlips, args);
    tick();
    const FormOutcome o = outcome();
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(o.printed);
    EXPECT_TRUE(printing_->previews().empty());
    ASSERT_EQ(printing_->print_jobs().size(), jobs_before + 1);
    EXPECT_EQ(printing_->print_jobs().back().pages.size(), 2u);
  }
  EXPECT_EQ(printed(), (std::vector<std::string>{"Slip 01", "Slip 02", "Slip 03", "Slip 01", "Slip 02", "Slip 03"}));
}

TEST_F(FormFrameTest, ASelectionWithNothingOfTheJobNeitherPreviewsNorPrints) {
  for (const std::uint8_t preview_forms : {1, 0}) {
    SCOPED_TRACE(preview_forms);
    // The records stay for the second pass, so they are stored once. The run must also get through
    // a tagged count of 0.
    if (preview_forms == 1) add_slips(0);  // only the two the filter leaves out
    dictionary::globals().preview_forms = preview_forms;
    start(FormKind::kSlips, arguments(0));
    tick();
    const FormOutcome o = outcome();
    EXPECT_EQ(o.result, 1);
    EXPECT_FALSE(o.printed);
    EXPECT_FALSE(o.preview_cancelled);
    EXPECT_TRUE(printing_->previews().empty());
    EXPECT_TRUE(printing_->print_jobs().empty());
  }
}

TEST_F(FormFrameTest, TheProgressCountsTheTaggedRecordsGiven) {
  add_slips(30);
  // 40 are tagged though only 30 exist, which shows what the percentage is taken from: 25 of 40 is
  // 62.5, shown as 62, where 25 of 30 would show 83.
  start(FormKind::kSlips, arguments(40));
  tick_and_wait();  // one batch of 25
  EXPECT_EQ(ui_->control(window_, kFormProgressBar).progress, 62);
  EXPECT_EQ(ui_->control(window_, kFormProgressText).text, "62% Completed");
  // The second tick reads the last 5 slips and leads to the preview, so the answer is set before
  // it.
  printing_->answer_preview(true);
  tick();
  EXPECT_EQ(outcome().result, 1);
  EXPECT_EQ(printed().size(), 30u);
}

TEST_F(FormFrameTest, CancelEndsTheRunWithResultTwoAndNothingOfTheCopyPrints) {
  struct Case {
    const char* name;
    int batches_first;  // timer ticks before Cancel
    bool escape;        // Escape instead of the button
  };
  const Case cases[] = {{"before the first batch", 0, false}, {"half way", 1, false}, {"with Escape", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first case stores the slips. Storing them again would add 30 more records for each
    // later case.
    if (c.batches_first == 0 && !c.escape) add_slips(30);
    start(FormKind::kSlips, arguments(30));
    // One batch reads 25 of the 30 slips, so the run still has work left when Cancel or Escape
    // arrives.
    for (int i = 0; i < c.batches_first; ++i) tick_and_wait();
    if (c.escape) {
      ASSERT_TRUE(system_.user_key(window_, runtime::key::kEscape));
    } else {
      ASSERT_TRUE(ui_->accept(window_, kFormProgressCancel));
    }
    const FormOutcome o = outcome();
    EXPECT_EQ(o.result, 2);
    EXPECT_FALSE(o.printed);
    EXPECT_TRUE(printing_->previews().empty());
    EXPECT_TRUE(printing_->print_jobs().empty());
  }
}

TEST_F(FormFrameTest, LabelPagesGoStraightToThePrinterAndACancelledRunKeepsThem) {
  add_slips(30);
  start(FormKind::kLabels, arguments(30));
  tick_and_wait();  // 25 labels read: 12 pages full, the 13th begun
  ASSERT_TRUE(ui_->accept(window_, kFormProgressCancel));
  const FormOutcome o = outcome();
  EXPECT_EQ(o.result, 2);
  EXPECT_TRUE(o.printed);
  EXPECT_TRUE(printing_->previews().empty());
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  // 25 labels at two a page fill 12 pages with 24, and the last one stands alone on the 13th. That
  // begun page is printed too, although the run ends with result 2.
  EXPECT_EQ(printing_->print_jobs()[0].pages.size(), 13u);
  EXPECT_EQ(printed().size(), 25u);
}

TEST_F(FormFrameTest, AFailedPrintJobIsToldAndEndsTheRunCancelled) {
  for (const FormKind kind : {FormKind::kSlips, FormKind::kLabels}) {
    SCOPED_TRACE(kind == FormKind::kSlips ? "slips" : "labels");
    if (kind == FormKind::kSlips) add_slips(3);
    // Without a preview the slips go to the printer as soon as they are read, so both kinds meet
    // the missing printer without further answers.
    dictionary::globals().preview_forms = 0;
    ui_->answer_message_box("Printing Failed", runtime::kButtonOk);
    start(kind, arguments(3, "Gone Printer"));
    tick();
    const FormOutcome o = outcome();
    EXPECT_EQ(o.result, 2);
    EXPECT_FALSE(o.printed);
    ASSERT_FALSE(ui_->message_boxes().empty());
    const runtime::MessageBoxRequest box = ui_->message_boxes().back();
    EXPECT_EQ(box.title, "Printing Failed");
    EXPECT_NE(box.text.find("Gone Printer"), std::string::npos) << box.text;
  }
}

TEST_F(FormFrameTest, AFailedReadWarnsNamesTheFileAndEndsTheRunCancelled) {
  add_slips(3);
  // Planned after the slips are stored, so the failure meets the form's own reading of PrintOne45.
  // The run must then end as cancelled and not preview the part it had.
  tap().plan({runtime::FileOperation::Next, "PrintOne45", 1, runtime::kFileSystemError});
  ui_->answer_message_box("Record Retrieval Error", runtime::kButtonOk);
  start(FormKind::kSlips, arguments(3));
  tick();
  const FormOutcome o = outcome();
  EXPECT_EQ(o.result, 2);
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
  ASSERT_FALSE(ui_->message_boxes().empty());
  EXPECT_NE(ui_->message_boxes().back().text.find("PrintOne45"), std::string::npos);
}

}  // namespace
}  // namespace brenvik::printing
