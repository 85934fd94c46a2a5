// The listing frame over a real payer file: the pass on its ticks, Cancel
// and the partial preview, the preview's answer, copies, failed print jobs,
// and runs that follow one another on a thread.

#include <filesystem>
#include <fstream>

#include "framework/request_bytes.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "printing/today_text.h"
#include "runtime/key_codes.h"
#include "listing_fixture.h"

namespace brenvik::printing::testing {
namespace {

using framework::kRequestCancelled;
using framework::kRequestCompleted;

// Joins each box as "title|text", for example "Question|Are you sure you want to CANCEL this
// Report?", so that a failed check on the number of boxes also shows which ones came up.
std::vector<std::string> box_titles(const std::vector<runtime::MessageBoxRequest>& boxes) {
  std::vector<std::string> out;
  for (const auto& b : boxes) out.push_back(b.title + "|" + b.text);
  return out;
}

// Matches whole strings, so padding counts: a count printed through "@n5" is found as "   25" and
// not as "25".
bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// No tick is posted here. finish() only joins the thread, so the test also shows that a run
// without records ends by itself; a run that waited for its timer would hang the join.
TEST_F(ListingTest, AnEmptyFileEndsWithoutPreviewAndWithoutMessage) {
  PayerList list;
  const std::filesystem::path cwd = std::filesystem::current_path();
  start(list);
  finish();
  EXPECT_TRUE(list.printed.empty());
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_TRUE(ui_->message_boxes().empty()) << ::testing::PrintToString(box_titles(ui_->message_boxes()));
  // responses_ holds what RunListingReport returned and thread_response_ what it left in the
  // thread's own response. Callers can read either, so both are checked.
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
  // The current directory belongs to the whole process, so a run that changed it and did not put
  // it back would be felt outside its own thread.
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

// The counterpart of the run above: with no record read, the closing band alone is enough to make
// a page, and the page header comes with it. The run then goes through preview and print and ends
// completed.
TEST_F(ListingTest, AnEmptyFileWithAClosingBandPreviewsOnePageWithItsHeading) {
  PayerList list;
  list.closing_band = true;
  // Scripted before start(), because the report thread may reach its preview before the test
  // thread runs again. The same holds for message box answers given ahead of the step that raises
  // the box.
  printing_->answer_preview(true);
  start(list);
  finish();
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews().front().title, "Report Preview");
  EXPECT_EQ(printing_->previews().front().pages, 1u);
  ASSERT_EQ(jobs_printed(), 1u);
  const auto texts = page_texts(last_job().pages);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(holds(texts.front(), "Payers"));
  EXPECT_TRUE(holds(texts.front(), TodayAsText()));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  EXPECT_TRUE(ui_->message_boxes().empty());
}

// 25 lines at ten to a page give pages of 10, 10 and 5. run_out() ticks until the run has returned
// and then joins the thread, which is why list.printed can be read afterwards without a lock.
TEST_F(ListingTest, EveryRecordIsListedPreviewedAndPrintedOnceTheUserAsks) {
  add_payers(25);
  PayerList list;
  list.closing_band = true;
  printing_->answer_preview(true);
  start(list);
  run_out();
  ASSERT_EQ(list.printed.size(), 25u);
  EXPECT_EQ(list.printed.front(), "P000");
  EXPECT_EQ(list.printed.back(), "P024");
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews().front().pages, 3u);
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  const report::PrintJobRequest job = printing_->print_jobs().front();
  EXPECT_EQ(job.options.name, "RptTestPayers");
  ASSERT_EQ(job.pages.size(), 3u);
  // The closing band made the footer with the count print after the last line.
  const auto texts = page_texts(job.pages);
  EXPECT_TRUE(holds(texts.back(), "P024"));
  // The count total is printed through the picture "@n5", which right-aligns 25 in five places.
  EXPECT_TRUE(holds(texts.back(), "   25"));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  EXPECT_EQ(thread_response_, kRequestCompleted);
}

TEST_F(ListingTest, TheProgressShowsThePercentageReadAfterEachTick) {
  add_payers(60);
  PayerList list;
  printing_->answer_preview(true);
  start(list);
  // progress_window() returns once the report thread is idle, so what is read up to the next tick
  // is a settled state. The handle stays valid for the checks after the tick, since the pass keeps
  // one window.
  const int w = progress_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(ui_->window(w).title, "Generating Report");
  EXPECT_EQ(ui_->window(w).size, (runtime::WindowSize{162, 64}));
  EXPECT_EQ(ui_->control(w, kProgressText).text, "  1% Completed");  // the first record, at open
  ASSERT_TRUE(tick());
  // 25 records printed, the 26th read.
  EXPECT_EQ(list.printed.size(), 25u);
  // The percentage counts records read, not printed, and drops the fraction: 26 of 60 is 43.3,
  // shown as 43. At open it was 1 of 60, or 1.6, shown as 1.
  EXPECT_EQ(ui_->control(w, kProgressBar).progress, 43);
  EXPECT_EQ(ui_->control(w, kProgressText).text, " 43% Completed");
  run_out();
  EXPECT_EQ(list.printed.size(), 60u);
}

// Ignore lets the pass go on to its end, but at one record a tick in place of 25. The preview then
// covers the complete report, as if Cancel had not been pressed.
TEST_F(ListingTest, CancelThenIgnoreReadsOnOneRecordATickAndPreviewsEverything) {
  add_payers(60);
  PayerList list;
  printing_->answer_preview(true);
  start(list);
  ASSERT_TRUE(tick());
  // Both answers are queued before the button is pressed, because the two questions follow one
  // another on the report thread with no stop between them for the test to step in.
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonIgnore);
  press_cancel();
  // Waits until the report thread is idle again, which means both questions have been answered,
  // before the list of boxes is read.
  ASSERT_NE(progress_window(), 0);
  const auto boxes = ui_->message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(boxes[0].buttons, runtime::kButtonYes | runtime::kButtonNo);
  EXPECT_EQ(boxes[0].icon, runtime::MessageIcon::exclamation);
  EXPECT_EQ(boxes[1].text, "Report Cancellation Requested!\n\nPreview Report generated so far?");
  EXPECT_EQ(boxes[1].buttons, runtime::kButtonYes | runtime::kButtonNo | runtime::kButtonIgnore);
  ASSERT_TRUE(tick());
  // One tick took the count from 25 to 26; before Cancel a tick took 25 records.
  EXPECT_EQ(list.printed.size(), 26u);
  run_out();
  EXPECT_EQ(list.printed.size(), 60u);
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews().front().pages, 6u);
  EXPECT_EQ(printing_->print_jobs().size(), 1u);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

// Yes to the second question ends the pass at once, so finish() follows without further ticks. The
// partial report is then treated like a full one: it is previewed, can be printed, and the run
// counts as completed.
TEST_F(ListingTest, CancelThenYesPreviewsThePagesSoFarAndPrintsThem) {
  add_payers(60);
  PayerList list;
  printing_->answer_preview(true);
  start(list);
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonYes);
  press_cancel();
  finish();
  EXPECT_EQ(list.printed.size(), 25u);
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews().front().pages, 3u);  // two full pages and the one begun
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  const auto texts = page_texts(printing_->print_jobs().front().pages);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(holds(texts.back(), "P024"));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

// Differs from the case above in the second answer alone: No drops the 25 lines already laid out,
// and the run answers cancelled.
TEST_F(ListingTest, CancelThenNoEndsWithoutPreviewAndWithoutPrint) {
  add_payers(60);
  PayerList list;
  list.closing_band = true;  // the totals print, but a cancelled pass is not previewed
  start(list);
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonNo);
  press_cancel();
  finish();
  EXPECT_EQ(list.printed.size(), 25u);
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
}

// Cancel comes before the first tick, when the first record has been read but not yet processed.
// With no page to show, the question about a partial preview is left out, so one answer is enough.
// Escape is used here in place of the button, to cover the key's way to the same Cancel.
TEST_F(ListingTest, CancelBeforeAnyPageIsQueuedAsksOnceAndEndsCancelled) {
  add_payers(60);
  PayerList list;
  start(list);
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ASSERT_TRUE(system_.user_key(progress_window(), runtime::key::kEscape));
  finish();
  EXPECT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_TRUE(list.printed.empty());
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

// Taking back the Cancel costs nothing: the remaining ticks list all 30 records, with one preview
// and a completed answer.
TEST_F(ListingTest, CancelAnsweredNoGoesOnWithTheReport) {
  add_payers(30);
  PayerList list;
  printing_->answer_preview(true);
  start(list);
  ui_->answer_message_box("Question", runtime::kButtonNo);
  press_cancel();
  run_out();
  EXPECT_EQ(list.printed.size(), 30u);
  EXPECT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

// Reading every record is not enough for a completed answer. It depends on the pages being sent to
// print, so closing the preview without printing counts as cancelled.
TEST_F(ListingTest, LeavingThePreviewWithoutPrintingPrintsNothingAndEndsCancelled) {
  add_payers(15);
  PayerList list;
  printing_->answer_preview(false);
  start(list);
  run_out();
  EXPECT_EQ(printing_->previews().size(), 1u);
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
}

TEST_F(ListingTest, APassThatPrintedNoPageSaysSoAndIsNotReportedAsPrinted) {
  struct Case {
    bool previews;
    int copies;        // direct: 3 on a printer without copies sends the pages to the queue
    const char* text;  // the note; none for pages that went straight to the printer
  };
  add_payers(5);
  // Three ways to end without a page: previewed, sent through the page queue for copies, and sent
  // straight to the printer. The first two have an empty queue to report on; the third gives no
  // note, yet it still answers cancelled.
  for (const Case& c : {Case{true, 1, "Nothing to Preview."}, Case{false, 3, "Nothing to Print."},
                        Case{false, 1, nullptr}}) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "straight to the printer");
    PayerList list;
    // The records are still read and processed, so list.printed reaches 5, but no line goes to the
    // engine and hence no page is begun.
    list.print_lines = false;
    list.previews = c.previews;
    list.copies = c.copies;
    if (c.text != nullptr) ui_->answer_message_box("NOTE...", runtime::kButtonOk);
    // The front end keeps its boxes over the whole test, so each round compares with the count
    // before it: 0 to 1, 1 to 2, then 2 to 2. responses_ is cleared for the same reason, as
    // start() appends to it.
    const std::size_t boxes_before = ui_->message_boxes().size();
    responses_.clear();
    start(list);
    run_out();
    EXPECT_EQ(list.printed.size(), 5u);
    const auto boxes = ui_->message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + (c.text != nullptr ? 1 : 0));
    if (c.text != nullptr) {
      EXPECT_EQ(boxes.back().text, c.text);
      EXPECT_EQ(boxes.back().icon, runtime::MessageIcon::information);
    }
    EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  }
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_TRUE(printing_->print_jobs().empty());
}

// The copies are made once: by the printer, or as sets of pages for one
// that makes none, never both (3 asked must never come out as 9).
struct CopiesCase {
  // Becomes the last part of the test's name, so it has to be unique among the cases and made of
  // letters and digits.
  const char* name;
  bool previews;
  bool printer_makes_copies;
  bool collates;
  std::vector<int> page_numbers;  // of the job, in order
  int job_copies;                 // what the printer is to make of them
};

// ListingTest is an ordinary fixture without a parameter; the second base adds GetParam() for the
// cases below while the plain tests keep using ListingTest as it is.
class ListingCopies : public ListingTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(ListingCopies, ThreeCopiesComeOutAsThreeCopies) {
  const CopiesCase& c = GetParam();
  add_payers(15);  // two pages
  PayerList list;
  list.copies = 3;
  list.previews = c.previews;
  list.collates = c.collates;
  // Has to be set before the run starts, because it decides whether the job carries repeated pages
  // or a copy count.
  printing_->set_makes_copies(c.printer_makes_copies);
  if (c.previews) printing_->answer_preview(true);
  start(list);
  run_out();
  ASSERT_EQ(printing_->print_jobs().size(), 1u);
  const report::PrintJobRequest job = printing_->print_jobs().front();
  std::vector<int> numbers;
  for (const report::SharedPage& page : job.pages) numbers.push_back(page->number);
  // Page numbers and copy count are checked together, since their product is what comes out: {1,
  // 1, 1, 2, 2, 2} at one copy and {1, 2} at three copies are both six sheets.
  EXPECT_EQ(numbers, c.page_numbers);
  EXPECT_EQ(job.options.copies, c.job_copies);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  EXPECT_TRUE(ui_->message_boxes().empty());
}

// Where the pages are repeated, collating sets their order: off gives each page three times in a
// row, on gives the whole set 1, 2 three times. Where the printer makes the copies, the pages stay
// single and the job asks for 3.
INSTANTIATE_TEST_SUITE_P(
    Printers, ListingCopies,
    ::testing::Values(
        CopiesCase{"PreviewedOnAPrinterWithoutCopies", true, false, false, {1, 1, 1, 2, 2, 2}, 1},
        CopiesCase{"PreviewedCollated", true, false, true, {1, 2, 1, 2, 1, 2}, 1},
        CopiesCase{"PreviewedOnAPrinterThatMakesCopies", true, true, false, {1, 2}, 3},
        CopiesCase{"DirectOnAPrinterWithoutCopies", false, false, false, {1, 1, 1, 2, 2, 2}, 1},
        CopiesCase{"DirectOnAPrinterThatMakesCopies", false, true, false, {1, 2}, 3}),
    [](const ::testing::TestParamInfo<CopiesCase>& info) { return std::string(info.param.name); });

TEST_F(ListingTest, AFailedPrintJobEndsCancelledWithAMessageThatSaysWhy) {
  add_payers(12);
  for (const bool previews : {true, false}) {
    SCOPED_TRACE(previews ? "previewed" : "printed directly");
    PayerList list;
    list.previews = previews;
    // The refusal is reported through the printed callback with a status that is not ok, so it
    // lands in failed_ and leaves jobs_printed() at 0 over both rounds.
    refuse_jobs("The printer refused the job.");
    if (previews) printing_->answer_preview(true);
    ui_->answer_message_box("Print Error", runtime::kButtonOk);
    const std::size_t boxes_before = ui_->message_boxes().size();
    responses_.clear();
    start(list);
    run_out();
    EXPECT_EQ(jobs_printed(), 0u);
    EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
    EXPECT_EQ(thread_response_, kRequestCancelled);
    const auto boxes = ui_->message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    // The text is the printer's own reason, passed on unchanged, which is what tells the user why
    // nothing came out.
    EXPECT_EQ(boxes.back().text, "The printer refused the job.");
  }
}

// With no printer at all the job fails with a fixed message. The same text has to reach both the
// printed callback and the user's message box, and the run answers cancelled.
TEST_F(ListingTest, WithoutAPrinterThePrintIsNeverReportedAsDone) {
  add_payers(3);
  PayerList list;
  list.previews = false;
  printing_->set_printers({});  // a machine without printers
  ui_->answer_message_box("Print Error", runtime::kButtonOk);
  start(list);
  run_out();
  EXPECT_EQ(jobs_printed(), 0u);
  EXPECT_EQ(jobs_failed(), std::vector<std::string>{report::kNoPrinterMessage});
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes().front().text, report::kNoPrinterMessage);
}

// By the time of the Cancel 25 of the 40 lines are laid out, so two pages are full. No job exists
// even so: a direct print is handed over when the pass has ended well, not page by page.
TEST_F(ListingTest, NothingOfACancelledDirectPrintGoesOut) {
  add_payers(40);
  PayerList list;
  list.previews = false;
  start(list);
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);  // no partial question: nothing is previewed
  press_cancel();
  finish();
  EXPECT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_TRUE(printing_->print_jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

TEST_F(ListingTest, ASecondRunOnTheThreadStartsClean) {
  add_payers(30);
  PayerList first;
  PayerList second;
  printing_->answer_preview(true);
  // The callback runs on the report thread after the first run has returned and before done_ is
  // set, so run_out() goes on to tick the second run too. It holds references to both lists, which
  // outlive it because run_out() joins the thread.
  start(first, [&] {
    // A late Escape meant for the first run's window.
    system_.post(runtime::current_thread(),
                 runtime::Event{runtime::window_event::kAccepted, kProgressCancel, runtime::key::kEscape});
    // The Escape is already waiting in the thread's queue when this run starts. If the second
    // window took it, a third question would be asked and the 30 records would not all be listed.
    responses_.push_back(RunListingReport(system_, second));
    thread_response_ = framework::thread_response();
  });
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonNo);
  ASSERT_TRUE(system_.user_key(progress_window(), runtime::key::kEscape));
  run_out();
  EXPECT_EQ(first.printed.size(), 25u);
  EXPECT_EQ(second.printed.size(), 30u);
  EXPECT_EQ(ui_->message_boxes().size(), 2u);  // the first run's questions only
  // The one scripted preview answer is used by the second run, since the first was left with No.
  // Its 30 lines fill three pages.
  ASSERT_EQ(printing_->previews().size(), 1u);
  EXPECT_EQ(printing_->previews().front().pages, 3u);
  EXPECT_EQ(responses_, (std::vector<std::uint8_t>{kRequestCancelled, kRequestCompleted}));
  EXPECT_EQ(thread_response_, kRequestCompleted);
}

TEST_F(ListingTest, TheDisplayTextsComeFromTheReportsSettingsFile) {
  {
    // The inner block closes the stream, and so writes the file out, before the report reads it.
    // It lies in the directory that BRENVIK_SYSDIR names for this test.
    std::ofstream ini(sysdir.path() + "/VEZEZUDA.INI");
    ini << "[DISPLAY STRINGS 2.0]\n"
           "ProgWinTitlePrnt=Impression\n"
           "ProgWinPctText=% fait\n"
           "CancelAreYouSureTitle=Attention\n"
           "CancelAreYouSureText=Vraiment?|Oui ou non\n";
  }
  add_payers(30);
  PayerList list;
  list.previews = false;
  list.texts_file = "VEZEZUDA.INI";
  start(list);
  ASSERT_TRUE(tick());
  const int w = progress_window();
  EXPECT_EQ(ui_->window(w).title, "Impression");
  // The number goes in front of the percent sign of the configured text, padded to three places:
  // 26 of 30 read is 86.6, shown as " 86% fait".
  EXPECT_EQ(ui_->control(w, kProgressText).text, " 86% fait");
  ui_->answer_message_box("Attention", runtime::kButtonNo);
  press_cancel();
  run_out();
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  // A bar in a configured text stands for a line break in the message box.
  EXPECT_EQ(ui_->message_boxes().front().text, "Vraiment?\nOui ou non");
  EXPECT_EQ(printing_->print_jobs().size(), 1u);
}

TEST_F(ListingTest, TheSecondOrderIsReadWhenTheStartModeAsksForIt) {
  add_payers(3);
  for (const std::uint8_t mode : {0, 1, 2, 3, 4}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Set before the thread starts, because the order is chosen while the run opens its view.
    // Modes 2 and 4 ask for the second order, the other three for the first.
    dictionary::globals().start_mode = mode;
    const bool second = mode == 2 || mode == 4;
    PayerList list;
    printing_->answer_preview(false);
    start(list);
    run_out();
    // A vector of one element, so this also checks that SetUpView is called once in a run.
    EXPECT_EQ(list.second_order_asked, std::vector<bool>{second});
    // add_payers() counts USER_ID down from 9000, so P002 has 8998 and comes first by user, while
    // P000 comes first by name.
    EXPECT_EQ(list.printed, second ? (std::vector<std::string>{"P002", "P001", "P000"})
                                   : (std::vector<std::string>{"P000", "P001", "P002"}));
  }
}

TEST_F(ListingTest, AFilterTheViewRefusesIsWarnedOfAndTheReportGoesOnWithoutIt) {
  add_payers(4);
  PayerList list;
  // The unclosed brackets make the expression impossible to evaluate. The user gets one warning,
  // and the report then lists all four payers instead of stopping or coming out empty.
  list.filter = "PYR:SLIPNAME_01 = ((";
  ui_->answer_message_box("View Open Error", runtime::kButtonOk);
  printing_->answer_preview(false);
  start(list);
  run_out();
  EXPECT_EQ(list.printed.size(), 4u);
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(printing_->previews().size(), 1u);
}

TEST_F(ListingTest, TheProgressCanCountTheRecordsRead) {
  add_payers(30);
  PayerList list;
  list.counts_records = true;
  printing_->answer_preview(false);
  start(list);
  const int w = progress_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(ui_->control(w, kProgressText).text, "1  Records Read");
  ASSERT_TRUE(tick());
  EXPECT_EQ(ui_->control(w, kProgressText).text, "26  Records Read");
  // Counting records changes the text alone; the bar still shows the share read, 26 of 30 as 86.
  EXPECT_EQ(ui_->control(w, kProgressBar).progress, 86);
  run_out();
}

TEST_F(ListingTest, TheGreenBarShadesEverySecondLineOnlyWhenTheOptionIsOn) {
  add_payers(5);
  for (const std::uint8_t on : {1, 0}) {
    SCOPED_TRACE(static_cast<int>(on));
    dictionary::globals().green_bar_on_rpt = on;
    PayerList list;
    printing_->answer_preview(true);
    start(list);
    run_out();
    std::vector<int> shaded;  // lines, from 1
    // Taken as a copy, since last_job() returns a temporary: a reference into its pages would
    // dangle after this statement, while the shared page stays alive.
    const report::SharedPage page = last_job().pages.at(0);
    for (const report::Primitive& item : page->primitives) {
      // Turns a box's position back into its line number. The body starts at 1000 and a line is
      // 100 high, so a box at y 1100 gives (1100 - 1000) / 100 + 1 = 2.
      if (const auto* box = std::get_if<report::BoxItem>(&item)) shaded.push_back((box->rect.y - 1000) / 100 + 1);
    }
    EXPECT_EQ(shaded, on ? (std::vector<int>{2, 4}) : std::vector<int>{});
  }
}

TEST_F(ListingTest, TheRunClosesTheFilesItOpenedAndLeavesOpenWhatWasOpenBefore) {
  add_payers(2);
  for (const bool open_before : {false, true}) {
    SCOPED_TRACE(open_before ? "open before the run" : "closed before the run");
    PayerList list;
    printing_->answer_preview(false);
    int records_after = -1;
    int error_after = -1;
    done_ = false;
    // start() is not used, because the state of the file has to be looked at on the report's own
    // thread, after the run and before KillDictionary(). The body therefore has to set done_
    // itself as its last step, or run_out() would not see the end.
    thread_ = runtime::start_thread([&] {
      dictionary::InitDictionary();
      dictionary::DictionaryFile& payer = dictionary::thread_dictionary().file(RecordType::Payer);
      const int opened = open_before ? payer.Open() : 0;
      // EXPECT and not ASSERT: a failed ASSERT would return from this function alone and skip
      // done_ = true, leaving progress_window() to loop without end.
      EXPECT_EQ(opened, 0);
      responses_.push_back(RunListingReport(system_, list));
      // Clears what the run may have left behind, so that the code read below comes from
      // file_records(). On a closed file that call sets kFileNotOpen; on an open one it gives the
      // count and no error.
      runtime::current_thread_context().errors().clear_error();
      records_after = runtime::file_records(payer.File());
      error_after = dictionary::testing::error_code();
      if (open_before) payer.Close();
      dictionary::KillDictionary();
      done_ = true;
    });
    run_out();
    EXPECT_EQ(list.printed.size(), 2u);
    if (open_before) {
      EXPECT_EQ(error_after, 0);
      EXPECT_EQ(records_after, 2);
    } else {
      EXPECT_EQ(error_after, runtime::kFileNotOpen);
    }
  }
}

TEST_F(ListingTest, TheReadIsAQuickScanOfThePrimaryFile) {
  add_payers(3);
  // Forgets the calls made while the payers were added, so that what is counted below belongs to
  // the report.
  tap().reset();
  PayerList list;
  printing_->answer_preview(false);
  start(list);
  run_out();
  std::vector<std::string> sent;
  for (const fakes::TappedCall& call : tap().calls(runtime::FileOperation::Send, "T4EP150.BQT"))
    sent.push_back(call.sent);
  // The exact pair matters: the quick scan is switched on once and off again once, so the file is
  // not left in that mode after the run.
  EXPECT_EQ(sent, (std::vector<std::string>{"QUICKSCAN=on", "QUICKSCAN=off"}));
}

TEST_F(ListingTest, AFailedReadIsWarnedOfNamingTheFileAndEndsThePassCancelled) {
  add_payers(30);
  PayerList list;
  ui_->answer_message_box("Record Retrieval Error", runtime::kButtonOk);
  start(list);
  ASSERT_NE(progress_window(), 0);
  // Planned once the window is idle, so the read of the first record at open has already succeeded
  // and is not counted against the fault.
  tap().plan(fakes::PlannedFault{runtime::FileOperation::Next, "T4EP150.BQT", 3, 90});
  run_out();
  // The record read at open and three more got through. The work of the fourth is done before the
  // next read fails, so it is still listed.
  EXPECT_EQ(list.printed.size(), 4u);
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_NE(ui_->message_boxes().front().text.find("Payer"), std::string::npos) << ui_->message_boxes().front().text;
  // Four lines were laid out, but a pass ended by a read error is not offered as a partial report
  // the way a user's Cancel is.
  EXPECT_TRUE(printing_->previews().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

TEST_F(ListingTest, ARunLeftByAnExceptionClosesWhatItOpenedAndAnswersCancelled) {
  add_payers(30);
  PayerList list;
  list.fail_at = 3;
  bool thrown = false;
  int error_after = -1;
  done_ = false;
  thread_ = runtime::start_thread([&] {
    dictionary::InitDictionary();
    dictionary::DictionaryFile& payer = dictionary::thread_dictionary().file(RecordType::Payer);
    // Starts from the opposite answer, so that finding kRequestCancelled afterwards proves the run
    // set it although it was left by an exception.
    framework::set_thread_response(kRequestCompleted);
    try {
      RunListingReport(system_, list);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    thread_response_ = framework::thread_response();
    runtime::current_thread_context().errors().clear_error();
    // The count is of no interest here; the call is made for the error code it leaves, which tells
    // whether the run closed the file.
    runtime::file_records(payer.File());
    error_after = dictionary::testing::error_code();
    dictionary::KillDictionary();
    done_ = true;
  });
  run_out();
  EXPECT_TRUE(thrown);
  // The throw comes at the start of the third record's work, before its name is noted, so two
  // names remain.
  EXPECT_EQ(list.printed.size(), 2u);
  EXPECT_EQ(error_after, runtime::kFileNotOpen);
  EXPECT_EQ(thread_response_, kRequestCancelled);
  // The exception must not leave the progress window behind on the thread, and the quick scan has
  // to be switched off on this way out as well.
  EXPECT_TRUE(system_.windows_of(thread_).empty());
  std::vector<std::string> sent;
  for (const fakes::TappedCall& call : tap().calls(runtime::FileOperation::Send, "T4EP150.BQT"))
    sent.push_back(call.sent);
  EXPECT_EQ(sent, (std::vector<std::string>{"QUICKSCAN=on", "QUICKSCAN=off"}));
}

}  // namespace
}  // namespace brenvik::printing::testing
