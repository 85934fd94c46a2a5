// The printer sink where no printer can take the job: every road fails with
// its reason, none passes for printed. (A machine with printers skips the
// cases that need none: a test never prints on a real printer.)
#include "gui/print/printer_sink.h"

#include <gtest/gtest.h>

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <memory>

#include "gui/print/pdf_reader.h"

#include "runtime/report/print_requests.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;

// This page is for the tests in which the sink has to refuse it. Its font is left at the default
// because nobody reads the text back.
rr::PageImage one_page() {
  rr::PageImage page;
  page.number = 1;
  rr::TextItem text;
  text.box = {500, 500, 3000, 200};
  text.text = "Payer list";
  page.primitives.emplace_back(text);
  return page;
}

// The printer sink on a printer that writes a PDF file: everything the sink
// sets up is as for a real printer, and the pages can be read back.
class FilePrinterSink : public PrinterSink {
 public:
  // The base is built before path_, so the path is not there yet while PrinterSink's constructor
  // runs. The override must not be needed until the object is complete.
  FilePrinterSink(QString path, rr::PrinterSettings settings) : PrinterSink(std::move(settings)), path_(std::move(path)) {}

 protected:
  // The status is left untouched: this override hands back a printer even when the path cannot be
  // written, and the trouble then shows when the first page is drawn.
  std::unique_ptr<QPrinter> open_printer(rr::SinkStatus&) override {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path_);
    return printer;
  }

 private:
  QString path_;
};

// The paper size can differ from page to page within a job; without the last two arguments the
// page is letter size.
rr::PageImage page_with(const std::string& word, rr::Rect box, int width = rr::kLetterWidth,
                        int height = rr::kLetterHeight) {
  rr::PageImage page;
  page.width = width;
  page.height = height;
  rr::TextItem text;
  text.box = box;
  text.text = word;
  text.font = rr::Font{"Arial", 12, false, false};
  page.primitives.emplace_back(text);
  return page;
}

bool any_printer() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

TEST(PrinterSink, WithoutAnyPrinterTheJobFailsWithTheNoPrinterMessage) {
  if (any_printer()) GTEST_SKIP() << "this machine has printers";
  // With no printer on the machine the message is the same whether or not a device was asked for.
  // The device's name appears in the failure when other printers exist, which is the next test's
  // case.
  for (const std::string device : {"", "Office laser"}) {
    SCOPED_TRACE(device);
    rr::PrinterSettings settings;
    settings.device = device;
    PrinterSink sink(settings);
    const rr::SinkStatus status = sink.begin_job({"RptPayerList", 1, false});
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.message, rr::kNoPrinterMessage);
    // Nothing was begun, so nothing can be printed.
    EXPECT_FALSE(sink.page(one_page()).ok);
    EXPECT_FALSE(sink.end_job().ok);
  }
}

TEST(PrinterSink, APrinterThatIsNotThereIsNamedInTheFailure) {
  if (!any_printer()) GTEST_SKIP() << "this machine has no printer (the no-printer case covers it)";
  rr::PrinterSettings settings;
  settings.device = "No such printer 4f1c";
  PrinterSink sink(settings);
  const rr::SinkStatus status = sink.begin_job({"RptPayerList", 1, false});
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("No such printer 4f1c"), std::string::npos) << status.message;
}

TEST(PrinterSink, PagesAndEndsOutsideAJobFail) {
  PrinterSink sink(rr::PrinterSettings{});
  EXPECT_FALSE(sink.page(one_page()).ok);
  EXPECT_FALSE(sink.end_job().ok);
  sink.abort_job();  // harmless without a job
  // The answer does not depend on an open job. The copies are left to the printer, which is why a
  // later test looks for them in copyCount and not in the number of pages.
  EXPECT_TRUE(sink.makes_copies());
}

TEST(PrinterSink, AMissingDeviceNamesNoPrinterInfo) {
  EXPECT_TRUE(printer_info_of("No such printer 4f1c").isNull());
}

TEST(PrinterSink, PagesLandWhereThePdfSinkPutsThemOnTheWholeSheet) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("printed.pdf");
  FilePrinterSink sink(pdf, rr::PrinterSettings{});
  ASSERT_TRUE(sink.begin_job({"RptPayerList", 1, false}).ok);
  // Near the paper's corner: a printable-area origin would move it.
  ASSERT_TRUE(sink.page(page_with("Corner", {100, 120, 2000, 200})).ok);
  ASSERT_TRUE(sink.page(page_with("Middle", {4000, 5500, 2000, 200})).ok);
  // The word sits at y 13000, or 936 points, which is below the end of a letter sheet at 792. It
  // can be read back only if the sink changes the paper for this page.
  ASSERT_TRUE(sink.page(page_with("Legal", {500, 13000, 2000, 200}, 8500, 14000)).ok);
  // The job has to end before the file is read, since a PDF is complete only once its writer has
  // finished.
  ASSERT_TRUE(sink.end_job().ok);

  EXPECT_EQ(testing::pdf_pages(pdf), 3);
  const auto words = testing::pdf_words(pdf);
  struct Where {
    const char* word;
    int page;
    int x, y;
  };
  for (const Where& w : {Where{"Corner", 1, 100, 120}, Where{"Middle", 2, 4000, 5500}, Where{"Legal", 3, 500, 13000}}) {
    SCOPED_TRACE(w.word);
    const auto found = testing::find_word(words, w.word, w.page);
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->x_min, testing::points(w.x), 1.0);
    EXPECT_NEAR(found->y_min, testing::points(w.y), 1.5);
    EXPECT_GT(found->height(), 12.0);  // 12 points, whatever the resolution
    EXPECT_LT(found->height(), 15.0);
  }
  // pdfinfo gives the size of the first page unless told otherwise, so -f and -l point it at the
  // legal page: 8500 by 14000 thousandths is 612 by 1008 points.
  EXPECT_TRUE(testing::run("pdfinfo", {"-f", "3", "-l", "3", pdf}).contains("612 x 1008"));
}

TEST(PrinterSink, ThePrinterMakesTheCopiesAsAsked) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    int copies;
    bool collate;
    int expected_copies;
  };
  // A request for 0 copies is raised to 1; the other counts and the collate flag go to the printer
  // unchanged.
  for (const Case& c : {Case{3, true, 3}, Case{2, false, 2}, Case{0, false, 1}}) {
    SCOPED_TRACE(c.copies);
    FilePrinterSink sink(dir.filePath("copies.pdf"), rr::PrinterSettings{});
    ASSERT_TRUE(sink.begin_job({"Copies", c.copies, c.collate}).ok);
    // The settings are read between begin_job and end_job, while the job's printer is open, and
    // the lines below dereference it.
    ASSERT_NE(sink.printer(), nullptr);
    EXPECT_EQ(sink.printer()->copyCount(), c.expected_copies);
    EXPECT_EQ(sink.printer()->collateCopies(), c.collate);
    EXPECT_EQ(sink.printer()->docName(), "Copies");
    // Full page puts QPrinter's origin at the paper's corner; otherwise it would be the corner of
    // the printable area and all positions would shift by the margins.
    EXPECT_TRUE(sink.printer()->fullPage());
    ASSERT_TRUE(sink.page(page_with("One", {500, 500, 2000, 200})).ok);
    ASSERT_TRUE(sink.end_job().ok);
  }
}

TEST(PrinterSink, APrinterThatRefusesTheJobFailsItAndNothingIsPrinted) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("no such folder/printed.pdf");
  FilePrinterSink sink(pdf, rr::PrinterSettings{});
  // The job begins although the folder does not exist. The refusal comes with the first page, so a
  // caller has to check the status of page() as well as that of begin_job().
  ASSERT_TRUE(sink.begin_job({"RptPayerList", 1, false}).ok);
  const rr::SinkStatus status = sink.page(page_with("Lost", {500, 500, 2000, 200}));
  EXPECT_FALSE(status.ok);
  EXPECT_NE(status.message.find("did not accept"), std::string::npos) << status.message;
  EXPECT_FALSE(sink.end_job().ok);  // the failed job was dropped
}

TEST(PrinterSink, AnEmptyJobIsOneEmptySheet) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("empty.pdf");
  FilePrinterSink sink(pdf, rr::PrinterSettings{});
  ASSERT_TRUE(sink.begin_job({"Empty", 1, false}).ok);
  ASSERT_TRUE(sink.end_job().ok);
  // pdf_pages answers -1 when it cannot read the file, so 1 proves both that a file was written
  // and that a job without pages still yields a sheet.
  EXPECT_EQ(testing::pdf_pages(pdf), 1);
}

}  // namespace
}  // namespace brenvik::gui
