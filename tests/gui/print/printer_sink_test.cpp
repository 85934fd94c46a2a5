// The printer sink where no printer can take the job: every road fails with
// its reason, none passes for printed. (A machine with printers skips the
// cases that need none: a test never prints on a real printer.)
#include "gui/print/printer_sink.h"

#include <gtest/gtest.h>

#include <QPrinterInfo>

#include "runtime/report/print_requests.h"

namespace brenvik::gui {
namespace {

namespace rr = runtime::report;

rr::PageImage one_page() {
  rr::PageImage page;
  page.number = 1;
  rr::TextItem text;
  text.box = {500, 500, 3000, 200};
  text.text = "Payer list";
  page.primitives.emplace_back(text);
  return page;
}

bool any_printer() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

TEST(PrinterSink, WithoutAnyPrinterTheJobFailsWithTheNoPrinterMessage) {
  if (any_printer()) GTEST_SKIP() << "this machine has printers";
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
  EXPECT_TRUE(sink.makes_copies());
}

TEST(PrinterSink, AMissingDeviceNamesNoPrinterInfo) {
  EXPECT_TRUE(printer_info_of("No such printer 4f1c").isNull());
}

}  // namespace
}  // namespace brenvik::gui
