#pragma once
// The printer sink: each job goes to a CUPS printer through QPrinter, on
// Letter paper with the whole sheet addressable and one unit of a page image
// one thousandth of an inch, as on the PDF sink. The printer makes the copies
// (and collates them) itself; the tray is set where the driver offers it.
//
// A job that cannot be printed (no printer at all, the named printer gone,
// the printer refusing the job) fails with the reason; it never passes for
// printed. Only on the GUI thread.

#include <QString>
#include <memory>

#include "runtime/report/print_requests.h"
#include "runtime/report/print_sink.h"

class QPainter;
class QPrinter;
class QPrinterInfo;

namespace brenvik::gui {

// The printer a device name names ("" the default printer); a null info when
// there is none.
QPrinterInfo printer_info_of(const std::string& device);

class PrinterSink : public runtime::report::PrintSink {
 public:
  explicit PrinterSink(runtime::report::PrinterSettings printer);
  ~PrinterSink() override;

  runtime::report::SinkStatus begin_job(const runtime::report::JobOptions& options) override;
  runtime::report::SinkStatus page(const runtime::report::PageImage& page) override;
  runtime::report::SinkStatus end_job() override;
  void abort_job() override;
  bool makes_copies() const override { return true; }

  // The printer of the job begun last, as it was set up (null before any).
  const QPrinter* printer() const { return printer_.get(); }

 protected:
  // The printer the job goes to, not yet set up; none, with the reason in
  // `why`, when there is no such printer. (Tests give one that writes a file.)
  virtual std::unique_ptr<QPrinter> open_printer(runtime::report::SinkStatus& why);

 private:
  runtime::report::SinkStatus failed(const QString& why);
  QString printer_name() const;

  runtime::report::PrinterSettings settings_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  bool open_ = false;
};

}  // namespace brenvik::gui
