// Printing through the front end: a report's sink hands its pages to the
// front end as one job on the thread's printer, with the copies made once
// (by the printer when it makes copies, else among the pages); previews and
// printer dialogs are answered from the script; without a printer a job
// fails with a message, never silently.
#include "runtime/report/print_requests.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <thread>

#include "runtime/report/page_queue.h"
#include "runtime/report/scripted_printing.h"
#include "runtime/window_system.h"
#include "support/scripted_front_end.h"
#include "support/scripted_printing.h"

namespace brenvik::runtime::report {
namespace {

// Blank pages that differ only in their number, which is enough to follow their order through a
// job. A count of 0 gives an empty queue.
PageQueue pages_numbered(int count) {
  PageQueue queue;
  for (int n = 1; n <= count; ++n) {
    PageImage page;
    page.number = n;
    queue.append(std::move(page));
  }
  return queue;
}

std::vector<int> numbers_of(const PrintJobRequest& job) {
  std::vector<int> out;
  for (const SharedPage& page : job.pages) out.push_back(page->number);
  return out;
}

// `pages_sent` holds the page numbers in the order the front end should receive them. Copies are
// made either by repeating pages there or by `copies_asked_of_printer`, not by both, which would
// multiply them.
struct CopiesCase {
  bool printer_makes_copies;
  bool collate;
  std::vector<int> pages_sent;
  int copies_asked_of_printer;
};

class CopiesThroughTheFrontEnd : public ::testing::TestWithParam<CopiesCase> {};

// Each case asks for three copies of a two-page report and compares what reaches the front end.
TEST_P(CopiesThroughTheFrontEnd, AreMadeOnce) {
  const CopiesCase& c = GetParam();
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  auto printing = fakes::attach_printing(*ui);
  printing->set_makes_copies(c.printer_makes_copies);
  // The settings say one copy while the job says 3. The job's number must win, and the device and
  // tray come from here.
  thread_printer() = PrinterSettings{"Office Laser", 1, false, 4};
  FrontEndPrintSink sink(system);
  ASSERT_TRUE(print_pages(pages_numbered(2), sink, JobOptions{"RptPayerStatus", 3, c.collate}));
  const std::vector<PrintJobRequest> jobs = printing->print_jobs();
  ASSERT_EQ(jobs.size(), 1u);  // one job, whatever the copies
  EXPECT_EQ(numbers_of(jobs[0]), c.pages_sent);
  EXPECT_EQ(jobs[0].options.copies, c.copies_asked_of_printer);
  EXPECT_EQ(jobs[0].options.name, "RptPayerStatus");
  EXPECT_EQ(jobs[0].printer.device, "Office Laser");
  EXPECT_EQ(jobs[0].printer.paper_tray, 4);
}

// A printer that makes copies gets the two pages once and the number 3. Otherwise six pages are
// sent with the number 1: collated as 1, 2 three times over, not collated as each page three times
// in a row.
INSTANTIATE_TEST_SUITE_P(Printers, CopiesThroughTheFrontEnd,
                         ::testing::Values(CopiesCase{true, false, {1, 2}, 3},
                                           CopiesCase{false, true, {1, 2, 1, 2, 1, 2}, 1},
                                           CopiesCase{false, false, {1, 1, 1, 2, 2, 2}, 1}));

// The job shares the queue's pages; each copy's pages count the pages of
// one copy ("of 2", never "of 4").
TEST(PrintRequestsTest, EachCopyOfAJobCountsThePagesOfOneCopy) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  auto printing = fakes::attach_printing(*ui);
  // The copies now have to be made among the pages, giving 2 * 2 = 4, the number that must not
  // turn up in the count.
  printing->set_makes_copies(false);
  PageQueue queue;
  for (int n = 1; n <= 2; ++n) {
    PageImage page;
    page.number = n;
    page.primitives.emplace_back(TextItem{Rect{}, "of ?", Font{}, Alignment::left, 0, kBlack});
    // The 0 is the index of the text to rewrite: "of ?" becomes "of " followed by the count.
    page.pending_counts.push_back(PageImage::PendingCount{0, "", "of ", ""});
    queue.append(page);
  }
  FrontEndPrintSink sink(system);
  for (const bool collate : {true, false}) {
    SCOPED_TRACE(collate ? "collated" : "not collated");
    // The same queue is printed on both rounds, so printing must leave its pages as they were.
    ASSERT_TRUE(print_pages(queue, sink, JobOptions{"RptEmployeeList", 2, collate}));
    const PrintJobRequest job = printing->print_jobs().back();
    ASSERT_EQ(job.pages.size(), 4u);
    for (const SharedPage& page : job.pages) EXPECT_EQ(std::get<TextItem>(page->primitives[0]).text, "of 2");
  }
}

// A job can lack a printer in three ways: no front end, a front end with no printers, and a named
// printer that isn't there. The first two give the fixed message; the last names the device, so
// that the user can tell which one is gone.
TEST(PrintRequestsTest, AJobWithoutAPrinterFailsWithAMessage) {
  {
    WindowSystem system;  // no front end at all
    FrontEndPrintSink sink(system);
    const SinkStatus status = print_pages(pages_numbered(1), sink, JobOptions{"Slips", 1, false});
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, kNoPrinterMessage);
  }
  {
    WindowSystem system;
    auto ui = fakes::ScriptedFrontEnd::attach_to(system);
    auto printing = fakes::attach_printing(*ui);
    printing->set_printers({});
    // The settings belong to the thread and outlive a test, so a device left by an earlier one is
    // cleared here.
    thread_printer() = PrinterSettings{};
    FrontEndPrintSink sink(system);
    const SinkStatus status = print_pages(pages_numbered(1), sink, JobOptions{"Slips", 1, false});
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, kNoPrinterMessage);
    thread_printer().device = "Gone Printer";
    const SinkStatus gone = print_pages(pages_numbered(1), sink, JobOptions{"Slips", 1, false});
    EXPECT_FALSE(gone.ok);
    EXPECT_NE(gone.message.find("Gone Printer"), std::string::npos);
  }
}

// The front end's own reason must come back unchanged through the sink and `print_pages`, so that
// the caller can show it.
TEST(PrintRequestsTest, AFailingJobIsAnsweredAsFailed) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  auto printing = fakes::attach_printing(*ui);
  printing->on_print_job([](const PrintJobRequest&) { return SinkStatus::failure("The job was refused."); });
  FrontEndPrintSink sink(system);
  const SinkStatus status = print_pages(pages_numbered(2), sink, JobOptions{"Labels", 1, false});
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, "The job was refused.");
}

// Answers are used up in the order given. True from a preview means that printing was asked for,
// and an empty printer choice means that the dialog was left without choosing.
TEST(PrintRequestsTest, PreviewsAndPrinterDialogsAreAnsweredFromTheScript) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  auto printing = fakes::attach_printing(*ui);
  printing->answer_preview(true);
  printing->answer_preview(false);
  printing->answer_printer_dialog(PrinterChoice{"Back Office", 2});
  printing->answer_printer_dialog(std::nullopt);
  const PageQueue queue = pages_numbered(3);
  EXPECT_TRUE(preview_pages(system, PreviewRequest{"Report Preview", queue}));
  EXPECT_FALSE(preview_pages(system, PreviewRequest{"Forms Preview", queue}));
  const std::optional<PrinterChoice> chosen = printer_dialog(system, PrinterDialogRequest{"Office Laser"});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->device, "Back Office");
  EXPECT_EQ(chosen->paper_tray, 2);
  EXPECT_FALSE(printer_dialog(system, PrinterDialogRequest{"Office Laser"}).has_value());
  const auto shown = printing->previews();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Report Preview");
  EXPECT_EQ(shown[0].pages, 3u);
  EXPECT_TRUE(shown[0].printed);
  EXPECT_FALSE(shown[1].printed);
  // Zero shows that each scripted answer was taken by a call and none was left over.
  EXPECT_EQ(printing->unanswered(), 0u);
}

TEST(PrintRequestsTest, AnUnscriptedPreviewIsClosedWithoutPrinting) {
  WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  auto printing = fakes::attach_printing(*ui);
  // Starts as true so that the false checked below must have come from the call.
  bool print_asked = true;
  // The scripted front end reports the missing answer as a test failure. The macro catches it and
  // fails only if that report does not come.
  EXPECT_NONFATAL_FAILURE(print_asked = preview_pages(system, PreviewRequest{"Report Preview", {}}),
                          "was not scripted");
  EXPECT_FALSE(print_asked);
  WindowSystem bare;  // no front end: nothing to preview on
  EXPECT_FALSE(preview_pages(bare, PreviewRequest{"Report Preview", {}}));
  EXPECT_EQ(default_printer(bare), "");
}

// Settings made on one thread must not leak to another: the new thread sees the defaults, and its
// change to "Elsewhere" leaves this thread's device alone. The join comes before `other` is read,
// so the two threads never touch it at once.
TEST(PrintRequestsTest, EachThreadHasItsOwnPrinter) {
  thread_printer() = PrinterSettings{"Office Laser", 2, true, 1};
  PrinterSettings other;
  std::thread([&other] {
    other = thread_printer();
    thread_printer().device = "Elsewhere";
  }).join();
  EXPECT_EQ(other.device, "");
  EXPECT_EQ(other.copies, 1);
  EXPECT_EQ(other.paper_tray, kAutoSelectTray);
  EXPECT_EQ(thread_printer().device, "Office Laser");
  EXPECT_EQ(thread_printer().copies, 2);
}

}  // namespace
}  // namespace brenvik::runtime::report
