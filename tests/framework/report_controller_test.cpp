// The report procedures' base classes on a real print sequence: batches
// read on the timer with the progress shown, a record that ends the pass, a
// refused filter, the base finishing with a preview, pages straight to a
// sink, and a sink that fails.

#include "framework/report_controller.h"

#include <future>

#include "dictionary/thread_dictionary.h"
#include "framework/interface_language.h"
#include "framework/print_preview.h"
#include "framework/record_processor.h"
#include "framework/request_bytes.h"
#include "platform/clock.h"
#include "runtime/report/recording_sink.h"
#include "runtime/report/scripted_printing.h"
#include "runtime/report/view.h"
#include "runtime/window_event.h"
#include "support/dictionary_fixture.h"
#include "support/fake_clock.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"

namespace brenvik::framework {
namespace {

using dictionary::RecordType;
using runtime::report::FieldValue;

// SequenceReport builds its window with these numbers and the tests look the same controls up by
// them. They start at 1, so the 0 passed as the first response button matches no control here.
enum : int { kBar = 1, kText, kCancel };

// Tests fill the first four members by position, as in {false, "", 0, &sink}, so those must keep
// their order. The later ones are set by name or left at their defaults.
struct Plan {
  bool preview = false;
  std::string filter;
  // Compared with the count after the current record is added, so 3 ends the pass at the third
  // record with its page already printed. The count is at least 1 by then, which is why 0 never
  // matches.
  int stop_at = 0;  // ProcessRecord ends the pass at this record; 0: never
  // Not owned: the test declares the sink and must keep it alive until ran() has returned. Null
  // leaves SetSink uncalled.
  runtime::report::RecordingSink* sink = nullptr;
  int per_tick = 2;  // 0: each tick reads for the timer's period
  // What each record costs on the program's clock (moved by ProcessRecord).
  fakes::FakeClock* clock = nullptr;
  int record_ms = 0;
};

// Filled on the procedure's thread without a lock. The test reads it through ran(), after the
// future that the thread makes ready as its last step.
struct Ran {
  std::uint8_t response = 0;
  std::vector<std::string> seen;
  std::vector<std::size_t> seen_at_tick;  // records seen when each tick began
  bool printed = false;
  std::string print_failure;
};

// One record a page; the procedure's name is the job's.
class SequenceReport final : public ReportController, public RecordProcessor {
 public:
  // The band is as high as a letter page, so each print takes a page of its own. The control calls
  // name() when the band is printed, not here, so the text is that of the record then in the
  // thread's buffer.
  SequenceReport(runtime::WindowSystem& system, Plan plan, Ran& ran)
      : ReportController(system, "SequenceReport"), plan_(std::move(plan)), ran_(ran), preview_(system) {
    runtime::report::Band page;
    page.name = "page";
    page.height = runtime::report::kLetterHeight;
    page.add(runtime::report::value_control({0, 0, 3000, 200}, [] { return FieldValue(name()); }));
    layout_.add_detail(std::move(page), 0);
  }

  // The file must be open before the view is built on it. If it can't be opened, kStop is returned
  // before there is a view, a window or a processor.
  HandlerResult SetUp() override {
    ReportController::SetUp();
    dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
    if (d.file(RecordType::PrintOne45).Open() != 0) return HandlerResult::kStop;
    view_ = std::make_unique<runtime::report::View>(d.file(RecordType::PrintOne45).File());
    view_->set_order(&d.file(RecordType::PrintOne45).Key("KEYPRINTSEQ"));
    view_->set_filter(plan_.filter);
    runtime::WindowSpec spec;
    spec.title = "Reading";
    spec.controls.push_back(runtime::make_control(kBar, runtime::ControlKind::progress));
    spec.controls.push_back(runtime::make_control(kText, runtime::ControlKind::label));
    spec.controls.push_back(runtime::make_control(kCancel, runtime::ControlKind::button, "Cancel"));
    OpenWindow(std::move(spec));
    SetView(*view_, "Sequence");
    SetProgress({kBar, kText, "% Completed"});
    SetRecordsPerTick(plan_.per_tick);
    SetProcessor(*this, 10);
    SetResponseButtons(0, kCancel);
    SetReport(layout_);
    // Sink and preview are set independently. With both, the pages wait in a queue and reach the
    // sink only if the user asks for printing in the preview.
    if (plan_.sink != nullptr) SetSink(*plan_.sink);
    if (plan_.preview) AttachPreview(preview_);
    return HandlerResult::kGoOn;
  }
  // The count is taken before the base handles the timer, since the base reads that tick's
  // records. Taken afterwards, the first entry would be the size of the first batch instead of 0.
  HandlerResult HandleWindowEvent(const runtime::Event& event) override {
    if (event.code == runtime::window_event::kTimer) ran_.seen_at_tick.push_back(ran_.seen.size());
    return ReportController::HandleWindowEvent(event);
  }
  // The outcome is copied out here because the report object is destroyed before the test looks at
  // it. The base goes first, while the file that the view reads is still open.
  HandlerResult TearDown() override {
    const HandlerResult result = ReportController::TearDown();
    dictionary::thread_dictionary().file(RecordType::PrintOne45).Close();
    ran_.printed = Printed();
    ran_.print_failure = PrintStatus().message;
    return result;
  }

 protected:
  // Runs with the record still in the thread's buffer, which both name() and the band's control
  // read. The stop is decided after printing, so with stop_at 3 "Cal" is seen and printed before
  // kStop ends the pass.
  HandlerResult ProcessRecord() override {
    ran_.seen.push_back(name());
    if (plan_.clock != nullptr) plan_.clock->advance(std::chrono::milliseconds(plan_.record_ms));
    Engine().print(layout_.detail("page"));
    return static_cast<int>(ran_.seen.size()) == plan_.stop_at ? HandlerResult::kStop : HandlerResult::kGoOn;
  }

 private:
  // Static, so the control's lambda in the constructor needs no captured object. It reads the
  // calling thread's own dictionary and therefore belongs on the procedure's thread.
  static std::string name() { return dictionary::thread_dictionary().fields(RecordType::PrintOne45).text("NAME"); }

  Plan plan_;
  Ran& ran_;
  PrintPreview preview_;
  runtime::report::Layout layout_;
  std::unique_ptr<runtime::report::View> view_;
};

class ReportControllerTest : public dictionary::testing::DictionaryTest {
 protected:
  // Stores five records and closes the file again, as the report opens it on its own thread. The
  // checks are EXPECT because ASSERT can't be used in a constructor. Error messages are sent to
  // the window system's boxes, where the scripted front end can answer and count them.
  ReportControllerTest() {
    dictionary::DictionaryFile& one = file(RecordType::PrintOne45);
    EXPECT_EQ(one.Open(), 0);
    for (const char* name : {"Ann", "Bea", "Cal", "Dee", "Eve"}) {
      one.PrimeRecord();
      one.Fields().set_text("NAME", name);
      EXPECT_EQ(one.Insert(), 0);
    }
    one.Close();
    error_reporter().SetMessageBox(window_message_boxes(system_));
  }

  // The promise is held by a shared_ptr so that the closure stays copyable. The inner block
  // destroys the report before KillDictionary takes away the thread's dictionary, and the promise
  // is set after both, so a ready future means that the thread has finished with ran_.
  void start(Plan plan) {
    auto done = std::make_shared<std::promise<void>>();
    done_ = done->get_future();
    thread_ = threads_.start([this, plan, done] {
      dictionary::InitDictionary();
      {
        SequenceReport report(system_, plan, ran_);
        ran_.response = report.Run();
      }
      dictionary::KillDictionary();
      done->set_value();
    });
    window_ = ui_->window_of(thread_);
  }
  void tick() { ui_->advance(clock_, std::chrono::milliseconds(100)); }
  // For ticks after which the procedure keeps running. The tick that ends a run uses plain tick(),
  // and ran() then waits for the end.
  void tick_and_wait() {
    tick();
    ui_->wait_idle(thread_);
  }
  // Waits for the whole run, for at most 20 seconds. ASSERT needs a function returning void, hence
  // EXPECT.
  const Ran& ran() {
    EXPECT_EQ(done_.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    return ran_;
  }
  static std::vector<std::string> texts(const runtime::report::RecordingSink& sink) {
    std::vector<std::string> out;
    for (const runtime::report::PageImage* page : sink.all_pages())
      for (const runtime::report::TextItem* t : page->texts()) out.push_back(t->text);
    return out;
  }

  // Members are built in this order, and later ones need earlier ones: scoped_clock_ refers to
  // clock_, while ui_, printing_ and threads_ are attached to system_ or ui_.
  fakes::FakeClock clock_;
  platform::ScopedClock scoped_clock_{clock_};
  runtime::WindowSystem system_;
  std::shared_ptr<fakes::ScriptedFrontEnd> ui_ = fakes::ScriptedFrontEnd::attach_to(system_);
  std::shared_ptr<runtime::report::ScriptedPrinting> printing_ = fakes::attach_printing(*ui_);
  fakes::ProcedureThreads threads_{system_};
  std::future<void> done_;
  Ran ran_;
  int thread_ = 0;
  int window_ = 0;
};

// Five records at two a tick give 2 of 5, or 40%, then 4 of 5, or 80%. The third tick reads "Eve",
// meets the end and completes the run.
TEST_F(ReportControllerTest, EachTickReadsABatchAndShowsTheProgressThenTheEndCompletesAndPrints) {
  runtime::report::RecordingSink sink;
  start({false, "", 0, &sink});
  tick_and_wait();
  EXPECT_EQ(ui_->control(window_, kBar).progress, 40);
  EXPECT_EQ(ui_->control(window_, kText).text, "40% Completed");
  tick_and_wait();
  EXPECT_EQ(ui_->control(window_, kText).text, "80% Completed");
  // Without a preview the job may already have begun while records are being read, so the check is
  // only that it has not ended.
  EXPECT_TRUE(sink.jobs().empty() || !sink.jobs()[0].ended);
  tick();
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCompleted);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Ann", "Bea", "Cal", "Dee", "Eve"}));
  ASSERT_EQ(sink.jobs().size(), 1u);
  EXPECT_TRUE(sink.jobs()[0].ended);
  EXPECT_EQ(sink.jobs()[0].options.name, "SequenceReport");
  EXPECT_EQ(texts(sink), r.seen);
  EXPECT_TRUE(r.printed);
}

// Without a count a tick reads for the timer's period (100 ms here): records
// of 40 ms each make three a tick, whatever a record costs.
TEST_F(ReportControllerTest, WithoutACountEachTickReadsForTheTimersPeriod) {
  runtime::report::RecordingSink sink;
  Plan plan{false, "", 0, &sink};
  plan.per_tick = 0;
  plan.clock = &clock_;
  plan.record_ms = 40;
  start(plan);
  // The first tick; the clock the records move brings the next one due.
  tick();
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCompleted);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Ann", "Bea", "Cal", "Dee", "Eve"}));
  // The first tick starts at 0 records. After two of them 80 ms have passed, still under 100, so a
  // third is read and the clock stands at 120. The second tick therefore starts at 3 and reads the
  // last two.
  EXPECT_EQ(r.seen_at_tick, (std::vector<std::size_t>{0, 3}));
  EXPECT_EQ(texts(sink), r.seen);
}

// Two records come with the first tick, and the second tick stops at "Cal". A stop from
// ProcessRecord counts as completed, unlike the Cancel button, and the pages so far are printed.
TEST_F(ReportControllerTest, AProcessRecordThatStopsEndsThePassCompletedThere) {
  runtime::report::RecordingSink sink;
  start({false, "", 3, &sink});
  tick_and_wait();
  tick();
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCompleted);
  EXPECT_EQ(r.seen, (std::vector<std::string>{"Ann", "Bea", "Cal"}));
  EXPECT_EQ(texts(sink), r.seen);
}

TEST_F(ReportControllerTest, ARefusedFilterWarnsAndThePassReadsWithoutIt) {
  runtime::report::RecordingSink sink;
  // The answer is scripted before the start because the box appears while the procedure runs and
  // would otherwise find none waiting.
  ui_->answer_message_box("View Open Error", runtime::kButtonOk);
  start({false, "ONE:NAME = Nobody", 0, &sink});
  for (int i = 0; i < 2; ++i) tick_and_wait();
  tick();
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCompleted);
  // No record is named "Nobody", so an applied filter would have left nothing to read. All five
  // seen proves that it was dropped.
  EXPECT_EQ(r.seen.size(), 5u);
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes()[0].title, "View Open Error");
}

TEST_F(ReportControllerTest, WithAPreviewThePagesPrintOnlyWhenTheUserAsks) {
  for (const bool print : {true, false}) {
    SCOPED_TRACE(print ? "print" : "no print");
    runtime::report::RecordingSink sink;
    printing_->answer_preview(print);
    start({true, "ONE:NAME <> 'Cal'", 0, &sink});
    for (int i = 0; i < 2; ++i) tick_and_wait();
    EXPECT_TRUE(sink.jobs().empty());  // queued, not printed
    tick();
    const Ran& r = ran();
    EXPECT_EQ(r.response, kRequestCompleted);
    ASSERT_FALSE(printing_->previews().empty());
    EXPECT_EQ(printing_->previews().back().title, "SequenceReport");
    // The filter leaves out "Cal", so four records make four pages.
    EXPECT_EQ(printing_->previews().back().pages, 4u);
    EXPECT_EQ(r.printed, print);
    EXPECT_EQ(texts(sink), print ? (std::vector<std::string>{"Ann", "Bea", "Dee", "Eve"}) : std::vector<std::string>{});
    // The next round's report appends to the same ran_, so what this round saw has to go first.
    // This is in order because ran() has waited for the thread.
    ran_ = Ran{};
  }
}

TEST_F(ReportControllerTest, ThePreviewIsAskedInTheInterfacesLanguage) {
  // French comes first, so the loop leaves the interface in English.
  for (const bool french : {true, false}) {
    SCOPED_TRACE(french ? "French" : "English");
    SetInterfaceInFrench(french);
    runtime::report::RecordingSink sink;
    printing_->answer_preview(false);
    start({true, "", 0, &sink});
    for (int i = 0; i < 2; ++i) tick_and_wait();
    tick();
    ran();
    ASSERT_FALSE(printing_->previews().empty());
    EXPECT_EQ(printing_->previews().back().french, french);
    ran_ = Ran{};
  }
}

TEST_F(ReportControllerTest, CancelEndsThePassAndAQueuedReportIsNeitherShownNorPrinted) {
  runtime::report::RecordingSink sink;
  start({true, "", 0, &sink});
  tick_and_wait();
  ASSERT_TRUE(ui_->accept(window_, kCancel));
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCancelled);
  // Only the first tick's two records were read. Their pages were queued, and cancelling drops
  // them without a preview or a job.
  EXPECT_EQ(r.seen.size(), 2u);
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(sink.jobs().empty());
  EXPECT_FALSE(r.printed);
}

TEST_F(ReportControllerTest, ASinkThatFailsIsToldAndTheRunIsCancelledNotPrinted) {
  runtime::report::RecordingSink sink;
  sink.fail(runtime::report::RecordingSink::Step::end);
  ui_->answer_message_box("Printing Failed", runtime::kButtonOk);
  // Stopping at the second record with two a tick lets a single tick run the whole pass and reach
  // the failing end of the job.
  start({false, "", 2, &sink});
  tick();
  const Ran& r = ran();
  EXPECT_EQ(r.response, kRequestCancelled);
  EXPECT_FALSE(r.printed);
  EXPECT_FALSE(r.print_failure.empty());
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_NE(ui_->message_boxes()[0].text.find(r.print_failure), std::string::npos);
}

}  // namespace
}  // namespace brenvik::framework
