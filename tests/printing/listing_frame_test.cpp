// The listing frame over a real payer file: the pass on its ticks, Cancel
// and the partial preview, the preview's answer, copies, failed print jobs,
// and runs that follow one another on a thread.

#include <filesystem>
#include <fstream>

#include "framework/request_bytes.h"
#include "printing/today_text.h"
#include "runtime/key_codes.h"
#include "listing_fixture.h"

namespace brenvik::printing::testing {
namespace {

using framework::kRequestCancelled;
using framework::kRequestCompleted;

std::vector<std::string> box_titles(const std::vector<runtime::MessageBoxRequest>& boxes) {
  std::vector<std::string> out;
  for (const auto& b : boxes) out.push_back(b.title + "|" + b.text);
  return out;
}

bool holds(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(ListingTest, AnEmptyFileEndsWithoutPreviewAndWithoutMessage) {
  PayerList list;
  const std::filesystem::path cwd = std::filesystem::current_path();
  start(list);
  finish();
  EXPECT_TRUE(list.printed.empty());
  EXPECT_TRUE(ui_->previews().empty());
  EXPECT_TRUE(ui_->jobs().empty());
  EXPECT_TRUE(ui_->message_boxes().empty()) << ::testing::PrintToString(box_titles(ui_->message_boxes()));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
  EXPECT_EQ(std::filesystem::current_path(), cwd);
}

TEST_F(ListingTest, AnEmptyFileWithAClosingBandPreviewsOnePageWithItsHeading) {
  PayerList list;
  list.closing_band = true;
  ui_->answer_previews(false);
  start(list);
  finish();
  ASSERT_EQ(ui_->previews().size(), 1u);
  const PrintingFrontEnd::Preview preview = ui_->previews().front();
  EXPECT_EQ(preview.title, "Report Preview");
  EXPECT_EQ(preview.pages, 1u);
  EXPECT_TRUE(holds(preview.first_page_texts, "Payers"));
  EXPECT_TRUE(holds(preview.first_page_texts, TodayAsText()));
  // Left without printing.
  EXPECT_TRUE(ui_->jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_TRUE(ui_->message_boxes().empty());
}

TEST_F(ListingTest, EveryRecordIsListedPreviewedAndPrintedOnceTheUserAsks) {
  add_payers(25);
  PayerList list;
  list.closing_band = true;
  start(list);
  run_out();
  ASSERT_EQ(list.printed.size(), 25u);
  EXPECT_EQ(list.printed.front(), "P000");
  EXPECT_EQ(list.printed.back(), "P024");
  ASSERT_EQ(ui_->previews().size(), 1u);
  EXPECT_EQ(ui_->previews().front().pages, 3u);
  ASSERT_EQ(ui_->jobs().size(), 1u);
  const PrintingFrontEnd::Job job = ui_->jobs().front();
  EXPECT_EQ(job.options.name, "RptTestPayers");
  ASSERT_EQ(job.pages.size(), 3u);
  // The closing band made the footer with the count print after the last line.
  const auto texts = page_texts(job.pages);
  EXPECT_TRUE(holds(texts.back(), "P024"));
  EXPECT_TRUE(holds(texts.back(), "   25"));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  EXPECT_EQ(thread_response_, kRequestCompleted);
}

TEST_F(ListingTest, TheProgressShowsThePercentageReadAfterEachTick) {
  add_payers(60);
  PayerList list;
  start(list);
  const int w = progress_window();
  ASSERT_NE(w, 0);
  EXPECT_EQ(ui_->window(w).title, "Generating Report");
  EXPECT_EQ(ui_->window(w).size, (runtime::WindowSize{162, 64}));
  EXPECT_EQ(ui_->control(w, kProgressText).text, "  1% Completed");  // the first record, at open
  ASSERT_TRUE(tick());
  // 25 records printed, the 26th read.
  EXPECT_EQ(list.printed.size(), 25u);
  EXPECT_EQ(ui_->control(w, kProgressBar).progress, 43);
  EXPECT_EQ(ui_->control(w, kProgressText).text, " 43% Completed");
  run_out();
  EXPECT_EQ(list.printed.size(), 60u);
}

TEST_F(ListingTest, CancelThenIgnoreReadsOnOneRecordATickAndPreviewsEverything) {
  add_payers(60);
  PayerList list;
  start(list);
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonIgnore);
  press_cancel();
  ASSERT_NE(progress_window(), 0);
  const auto boxes = ui_->message_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Are you sure you want to CANCEL this Report?");
  EXPECT_EQ(boxes[0].buttons, runtime::kButtonYes | runtime::kButtonNo);
  EXPECT_EQ(boxes[0].icon, runtime::MessageIcon::exclamation);
  EXPECT_EQ(boxes[1].text, "Report Cancellation Requested!\n\nPreview Report generated so far?");
  EXPECT_EQ(boxes[1].buttons, runtime::kButtonYes | runtime::kButtonNo | runtime::kButtonIgnore);
  ASSERT_TRUE(tick());
  EXPECT_EQ(list.printed.size(), 26u);
  run_out();
  EXPECT_EQ(list.printed.size(), 60u);
  ASSERT_EQ(ui_->previews().size(), 1u);
  EXPECT_EQ(ui_->previews().front().pages, 6u);
  EXPECT_EQ(ui_->jobs().size(), 1u);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

TEST_F(ListingTest, CancelThenYesPreviewsThePagesSoFarAndPrintsThem) {
  add_payers(60);
  PayerList list;
  start(list);
  ASSERT_TRUE(tick());
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ui_->answer_message_box("Question", runtime::kButtonYes);
  press_cancel();
  finish();
  EXPECT_EQ(list.printed.size(), 25u);
  ASSERT_EQ(ui_->previews().size(), 1u);
  EXPECT_EQ(ui_->previews().front().pages, 3u);  // two full pages and the one begun
  ASSERT_EQ(ui_->jobs().size(), 1u);
  const auto texts = page_texts(ui_->jobs().front().pages);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_TRUE(holds(texts.back(), "P024"));
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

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
  EXPECT_TRUE(ui_->previews().empty());
  EXPECT_TRUE(ui_->jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
}

TEST_F(ListingTest, CancelBeforeAnyPageIsQueuedAsksOnceAndEndsCancelled) {
  add_payers(60);
  PayerList list;
  start(list);
  ui_->answer_message_box("Question", runtime::kButtonYes);
  ASSERT_TRUE(system_.user_key(progress_window(), runtime::key::kEscape));
  finish();
  EXPECT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_TRUE(list.printed.empty());
  EXPECT_TRUE(ui_->previews().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

TEST_F(ListingTest, CancelAnsweredNoGoesOnWithTheReport) {
  add_payers(30);
  PayerList list;
  start(list);
  ui_->answer_message_box("Question", runtime::kButtonNo);
  press_cancel();
  run_out();
  EXPECT_EQ(list.printed.size(), 30u);
  EXPECT_EQ(ui_->previews().size(), 1u);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
}

TEST_F(ListingTest, LeavingThePreviewWithoutPrintingPrintsNothingAndEndsCancelled) {
  add_payers(15);
  PayerList list;
  ui_->answer_previews(false);
  start(list);
  run_out();
  EXPECT_EQ(ui_->previews().size(), 1u);
  EXPECT_TRUE(ui_->jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  EXPECT_EQ(thread_response_, kRequestCancelled);
}

TEST_F(ListingTest, APassThatPrintedNoPageSaysSoAndIsNotReportedAsPrinted) {
  struct Case {
    bool previews;
    int copies;  // direct: 3 on a printer without copies sends the pages to the queue
    const char* text;
  };
  add_payers(5);
  for (const Case& c : {Case{true, 1, "Nothing to Preview."}, Case{false, 3, "Nothing to Print."}}) {
    SCOPED_TRACE(c.text);
    PayerList list;
    list.print_lines = false;
    list.previews = c.previews;
    list.copies = c.copies;
    ui_->answer_message_box("NOTE...", runtime::kButtonOk);
    responses_.clear();
    start(list);
    run_out();
    EXPECT_EQ(list.printed.size(), 5u);
    ASSERT_FALSE(ui_->message_boxes().empty());
    EXPECT_EQ(ui_->message_boxes().back().text, c.text);
    EXPECT_EQ(ui_->message_boxes().back().icon, runtime::MessageIcon::information);
    EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  }
  EXPECT_TRUE(ui_->previews().empty());
  EXPECT_TRUE(ui_->jobs().empty());
}

// The copies are made once: by the printer, or as sets of pages for one
// that makes none, never both (3 asked must never come out as 9).
struct CopiesCase {
  const char* name;
  bool previews;
  bool printer_makes_copies;
  bool collates;
  std::vector<int> page_numbers;  // of the job, in order
  int job_copies;                 // what the printer is to make of them
};

class ListingCopies : public ListingTest, public ::testing::WithParamInterface<CopiesCase> {};

TEST_P(ListingCopies, ThreeCopiesComeOutAsThreeCopies) {
  const CopiesCase& c = GetParam();
  add_payers(15);  // two pages
  PayerList list;
  list.copies = 3;
  list.previews = c.previews;
  list.collates = c.collates;
  ui_->printer_copies(c.printer_makes_copies);
  start(list);
  run_out();
  ASSERT_EQ(ui_->jobs().size(), 1u);
  const PrintingFrontEnd::Job job = ui_->jobs().front();
  std::vector<int> numbers;
  for (const report::SharedPage& page : job.pages) numbers.push_back(page->number);
  EXPECT_EQ(numbers, c.page_numbers);
  EXPECT_EQ(job.options.copies, c.job_copies);
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCompleted});
  EXPECT_TRUE(ui_->message_boxes().empty());
}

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
    ui_->refuse_jobs("The printer refused the job.");
    ui_->answer_message_box("Print Error", runtime::kButtonOk);
    const std::size_t boxes_before = ui_->message_boxes().size();
    responses_.clear();
    start(list);
    run_out();
    EXPECT_TRUE(ui_->jobs().empty());
    EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
    EXPECT_EQ(thread_response_, kRequestCancelled);
    const auto boxes = ui_->message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 1);
    EXPECT_EQ(boxes.back().text, "The printer refused the job.");
  }
}

TEST_F(ListingTest, WithoutAPrinterThePrintIsNeverReportedAsDone) {
  add_payers(3);
  PayerList list;
  list.previews = false;
  ui_->refuse_jobs(report::kNoPrinterMessage);
  ui_->answer_message_box("Print Error", runtime::kButtonOk);
  start(list);
  run_out();
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes().front().text, report::kNoPrinterMessage);
}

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
  EXPECT_TRUE(ui_->jobs().empty());
  EXPECT_EQ(responses_, std::vector<std::uint8_t>{kRequestCancelled});
}

TEST_F(ListingTest, ASecondRunOnTheThreadStartsClean) {
  add_payers(30);
  PayerList first;
  PayerList second;
  start(first, [&] {
    // A late Escape meant for the first run's window.
    system_.post(runtime::current_thread(),
                 runtime::Event{runtime::window_event::kAccepted, kProgressCancel, runtime::key::kEscape});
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
  ASSERT_EQ(ui_->previews().size(), 1u);
  EXPECT_EQ(ui_->previews().front().pages, 3u);
  EXPECT_EQ(responses_, (std::vector<std::uint8_t>{kRequestCancelled, kRequestCompleted}));
  EXPECT_EQ(thread_response_, kRequestCompleted);
}

TEST_F(ListingTest, TheDisplayTextsComeFromTheReportsSettingsFile) {
  {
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
  EXPECT_EQ(ui_->control(w, kProgressText).text, " 86% fait");
  ui_->answer_message_box("Attention", runtime::kButtonNo);
  press_cancel();
  run_out();
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes().front().text, "Vraiment?\nOui ou non");
  EXPECT_EQ(ui_->jobs().size(), 1u);
}

}  // namespace
}  // namespace brenvik::printing::testing
