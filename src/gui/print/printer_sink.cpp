/*
 * Prints page images through one QPrinter and one QPainter. begin_job() opens and sets up the
 * printer, page() starts the painter at the first page and asks for a new sheet at each later one,
 * and end_job() ends the painter, which completes the job. open_ marks a job in progress. The
 * printer object stays after the job, so that it can still be asked about, until the next
 * begin_job() replaces it.
 */
#include "gui/print/printer_sink.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "gui/print/page_painter.h"
#include "gui/print/paper_trays.h"
#include "gui/text_codec.h"

namespace brenvik::gui {

namespace rr = runtime::report;

namespace {

// A page of 5500 by 8500 units becomes 5.5 by 8.5 inches.
QPageSize page_size_of(const rr::PageImage& page) {
  if (page.width == rr::kLetterWidth && page.height == rr::kLetterHeight) return QPageSize(QPageSize::Letter);
  return QPageSize(QSizeF(page.width / 1000.0, page.height / 1000.0), QPageSize::Inch);
}

}  // namespace

QPrinterInfo printer_info_of(const std::string& device) {
  if (device.empty()) return QPrinterInfo::defaultPrinter();
  return QPrinterInfo::printerInfo(to_qt(device));
}

PrinterSink::PrinterSink(rr::PrinterSettings printer) : settings_(std::move(printer)) {}

PrinterSink::~PrinterSink() { abort_job(); }

// The name the opened printer gives, or else the asked device name, which is empty for the default
// printer.
QString PrinterSink::printer_name() const {
  return printer_ ? printer_->printerName() : to_qt(settings_.device);
}

rr::SinkStatus PrinterSink::failed(const QString& why) {
  abort_job();
  return rr::SinkStatus::failure(from_qt(why));
}

std::unique_ptr<QPrinter> PrinterSink::open_printer(rr::SinkStatus& why) {
  const QPrinterInfo info = printer_info_of(settings_.device);
  if (info.isNull()) {
    // A null info has three causes, checked from the widest: no printer at all, no default set, or
    // the named one missing.
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
      why = rr::SinkStatus::failure(rr::kNoPrinterMessage);
    } else if (settings_.device.empty()) {
      why = rr::SinkStatus::failure("No default printer is set: choose a printer to print on.");
    } else {
      why = rr::SinkStatus::failure(
          from_qt(QStringLiteral("The printer \"%1\" is not available.").arg(to_qt(settings_.device))));
    }
    return nullptr;
  }
  auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  if (!printer->isValid()) {
    why = rr::SinkStatus::failure(
        from_qt(QStringLiteral("The printer \"%1\" cannot be used.").arg(info.printerName())));
    return nullptr;
  }
  return printer;
}

rr::SinkStatus PrinterSink::begin_job(const rr::JobOptions& options) {
  if (open_) return rr::SinkStatus::failure("a print job is already open");
  // Filled beforehand, so that an override of open_printer() that returns null without a reason
  // still yields a failure.
  rr::SinkStatus why = rr::SinkStatus::failure(rr::kNoPrinterMessage);
  printer_ = open_printer(why);
  if (!printer_) return why;
  printer_->setResolution(1000);
  printer_->setFullPage(true);
  printer_->setPageSize(QPageSize(QPageSize::Letter));
  printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
  printer_->setDocName(to_qt(options.name));
  printer_->setCreator(QStringLiteral("Brenvik15"));
  // A count of 0 or less prints one copy.
  printer_->setCopyCount(std::max(1, options.copies));
  printer_->setCollateCopies(options.collate);
  // A tray the driver does not have is left to the driver (as "auto select").
  set_paper_tray(*printer_, settings_.paper_tray);
  open_ = true;
  return rr::SinkStatus::success();
}

rr::SinkStatus PrinterSink::page(const rr::PageImage& page) {
  if (!open_) return rr::SinkStatus::failure("no print job is open");
  const QString name = printer_name();
  if (!painter_) {
    printer_->setPageSize(page_size_of(page));
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get()))
      return failed(QStringLiteral("The printer \"%1\" did not accept the print job.").arg(name));
  } else if (!printer_->setPageSize(page_size_of(page)) || !printer_->newPage()) {
    return failed(QStringLiteral("The printer \"%1\" did not accept another page.").arg(name));
  }
  // The scale must be undone after each page: at 600 dots per inch the second page would otherwise
  // be drawn at 0.6 times 0.6.
  painter_->save();
  // Thousandths of an inch, whatever resolution the driver settled on.
  painter_->scale(printer_->logicalDpiX() / 1000.0, printer_->logicalDpiY() / 1000.0);
  paint_page(*painter_, page);
  painter_->restore();
  return rr::SinkStatus::success();
}

rr::SinkStatus PrinterSink::end_job() {
  if (!open_) return rr::SinkStatus::failure("no print job is open");
  const QString name = printer_name();
  if (!painter_) {
    // A job without pages is still a job: one empty page, as on the PDF sink.
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get()))
      return failed(QStringLiteral("The printer \"%1\" did not accept the print job.").arg(name));
  }
  const bool ended = painter_->end();
  painter_.reset();
  // The painter can end well while the printer reports an error, so both are checked.
  const bool error = printer_->printerState() == QPrinter::Error || printer_->printerState() == QPrinter::Aborted;
  open_ = false;
  if (!ended || error) return failed(QStringLiteral("The print job could not be sent to the printer \"%1\".").arg(name));
  return rr::SinkStatus::success();
}

void PrinterSink::abort_job() {
  if (painter_ && painter_->isActive()) {
    // This comes before the painter ends, since ending it would complete the job with the pages
    // painted so far.
    printer_->abort();
    painter_->end();
  }
  painter_.reset();
  open_ = false;
}

}  // namespace brenvik::gui
