// The copies of a queued report: made once, by the printer or as sets of
// pages, with every page's "page x of y" counting one copy.

#include "framework/report_copies.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::framework {
namespace {

namespace report = runtime::report;

// Two pages queued, each with "Page n of " and its count.
report::PageQueue two_page_queue() {
  report::Layout layout;
  // The body holds 200 units and a line takes 100, so two lines fill a page and the four prints
  // below make two pages.
  layout.body = report::Rect{0, 1000, report::kLetterWidth, 200};
  report::Band footer;
  footer.place = report::Rect{0, 2000, report::kLetterWidth, 200};
  // The text ends in " of" without a blank because the total is a separate control beside it.
  // page_lines puts the blank between them, giving "Page 1 of 2".
  footer.add(report::page_number_control(report::Rect{0, 0, 2000, 200}, "Page ", " of"));
  footer.add(report::page_count_control(report::Rect{2000, 0, 1000, 200}));
  layout.page_footer = std::move(footer);
  report::Band line;
  line.height = 100;
  line.add(report::text_control(report::Rect{0, 0, 1000, 100}, "line"));
  report::Band& detail = layout.add_detail(std::move(line), 0);
  report::PageQueue queue;
  report::ReportEngine engine(layout);
  // With the queue set, finished pages collect there instead of going to a sink. Layout and engine
  // are locals, and only the queue leaves this function.
  engine.set_preview(&queue);
  for (int i = 0; i < 4; ++i) engine.print(detail);
  // Finishes the page still being filled, so that the queue holds both pages when it is returned.
  engine.end_last_page();
  return queue;
}

// Gives one string a page: the detail text "line" is left out and the remaining texts are joined
// with blanks, which leaves just the footer.
std::vector<std::string> page_lines(const std::vector<const report::PageImage*>& pages) {
  std::vector<std::string> out;
  for (const report::PageImage* page : pages) {
    std::string texts;
    for (const report::TextItem* text : page->texts())
      if (text->text != "line") texts += (texts.empty() ? "" : " ") + text->text;
    out.push_back(texts);
  }
  return out;
}

TEST(HandleCopies, PrintingTheQueueYieldsTheCopiesAskedOnceOnEitherPrinter) {
  for (const bool printer_makes_copies : {false, true}) {
    SCOPED_TRACE(printer_makes_copies ? "printer makes copies" : "printer makes none");
    report::PageQueue queue = two_page_queue();
    // The result is the number to pass on in the job's options. Together, the queue, that number
    // and the sink's own ability decide how many pages come out.
    const int job_copies = HandleCopies(queue, 3);
    ASSERT_EQ(queue.size(), 2u);  // the queue itself is never multiplied
    report::RecordingSink sink(printer_makes_copies);
    ASSERT_TRUE(report::print_pages(queue, sink, report::JobOptions{"List", job_copies, true}).ok);
    ASSERT_EQ(sink.jobs().size(), 1u);
    const std::vector<std::string> pages = page_lines(sink.all_pages());
    // A printer that makes copies gets the two pages once and the number 3. The other gets 3 times
    // 2, or six pages, in whole sets (1, 2, 1, 2, 1, 2) instead of each page three times. The
    // total stays 2 and doesn't become 6.
    if (printer_makes_copies) {
      EXPECT_EQ(sink.jobs().front().options.copies, 3);
      EXPECT_EQ(pages, (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2"}));
    } else {
      EXPECT_EQ(pages, (std::vector<std::string>{"Page 1 of 2", "Page 2 of 2", "Page 1 of 2", "Page 2 of 2",
                                                 "Page 1 of 2", "Page 2 of 2"}));
    }
  }
}

// Zero and negative numbers are both raised to 1, so a job is never asked for less than one copy.
TEST(HandleCopies, AskedForNoCopyTheReportStillPrintsOnce) {
  report::PageQueue queue = two_page_queue();
  EXPECT_EQ(HandleCopies(queue, 0), 1);
  EXPECT_EQ(HandleCopies(queue, -2), 1);
}

// A front end whose one printer, "Copier", makes copies itself.
class Printers final : public runtime::FrontEnd, public report::PrintFrontEnd {
 public:
  void window_opened(int) override {}
  void window_changed(int) override {}
  void window_closed(int) override {}
  void frame_changed() override {}
  // Here and in the methods below, the promise is fulfilled before returning, so code waiting on
  // its future is not held up.
  void show_message_box(const runtime::MessageBoxRequest& r, std::promise<unsigned> a) override {
    a.set_value(r.default_button);
  }
  // The same object serves as window front end and as printing front end, which is how the window
  // system gets at the printer answers below.
  report::PrintFrontEnd* printing() override { return this; }
  void show_preview(const report::PreviewRequest&, std::promise<report::PreviewEnd> p) override {
    p.set_value(report::PreviewEnd::closed);
  }
  void print_job(const report::PrintJobRequest&, std::promise<report::SinkStatus> d) override {
    d.set_value(report::SinkStatus::success());
  }
  void show_printer_dialog(const report::PrinterDialogRequest&,
                           std::promise<std::optional<report::PrinterChoice>> c) override {
    c.set_value(std::nullopt);
  }
  std::string default_printer() override { return "Copier"; }
  std::vector<std::string> printer_names() override { return {"Copier", "Plain"}; }
  bool printer_makes_copies(const std::string& device) override { return device == "Copier"; }
};

// The answer needs three things at once: an attached front end, a printer that makes copies
// itself, and the copy count as the property asked about. Each 0 below lacks one of them.
TEST(CopiesSupported, AnswersOneOnlyForTheCopyCountOfAPrinterThatMakesCopies) {
  runtime::WindowSystem system;
  report::PrinterSettings copier;
  copier.device = "Copier";
  report::PrinterSettings plain;
  plain.device = "Plain";
  // Has to come before attach, as it checks the system while no front end is there.
  EXPECT_EQ(CopiesSupported(system, copier, kPropertyCopies), 0);  // no front end, no printer
  system.attach(std::make_shared<Printers>());
  EXPECT_EQ(CopiesSupported(system, copier, kPropertyCopies), 1);
  EXPECT_EQ(CopiesSupported(system, plain, kPropertyCopies), 0);
  // The right printer, but a property number other than kPropertyCopies, so the answer is 0.
  EXPECT_EQ(CopiesSupported(system, copier, 31492), 0);
  system.attach(nullptr);
}

}  // namespace
}  // namespace brenvik::framework
