/*
 * Carries print requests from other threads to the GUI thread and their answers back.
 * QtPrintFrontEnd puts each request's promise in a shared pointer and posts a call to its context
 * object; there PrintWindows opens a window or prints, and fulfils the promise at once or when the
 * window ends. Short queries go through ask(), which waits for the result. The context and windows
 * pointers are guarded by mutex_, and cut_off() has to clear them before the objects go.
 */
#include "gui/print/qt_print_front_end.h"

#include <QMetaObject>
#include <QDialogButtonBox>
#include <QObject>
#include <QPushButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QWidget>
#include <algorithm>

#include "gui/print/page_previewer.h"
#include "gui/print/preview_language.h"
#include "gui/print/paper_trays.h"
#include "gui/print/print_to_folder.h"
#include "gui/print/printer_sink.h"
#include "gui/text_codec.h"
#include "runtime/report/page_queue.h"

namespace brenvik::gui {

namespace rr = runtime::report;

PrintWindows::PrintWindows(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

// A window closed earlier has left a null QPointer, and deleting null does nothing.
PrintWindows::~PrintWindows() {
  for (QPointer<QWidget>& window : windows_) delete window.data();
}

void PrintWindows::forget_closed() {
  std::erase_if(windows_, [](const QPointer<QWidget>& w) { return w.isNull(); });
}

// Returns as soon as the window is shown. The promise lives on in the window's callback, which may
// set it once: a second set_value() would throw.
void PrintWindows::preview(const rr::PreviewRequest& request, std::shared_ptr<std::promise<rr::PreviewEnd>> ended) {
  forget_closed();
  auto* window = new PagePreviewer(
      to_qt(request.title), request.pages, [ended](rr::PreviewEnd end) { ended->set_value(end); },
      parent_ ? parent_() : nullptr);
  set_preview_language(*window, request.french);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
  window->raise();
  window->activateWindow();
  windows_.emplace_back(window);
}

// A print folder, when one is set, goes before the printer the request names. Printing runs here
// to its end, holding up the GUI thread, and the promise gets whatever print_pages() returns,
// failures included.
void PrintWindows::print(const rr::PrintJobRequest& request, std::shared_ptr<std::promise<rr::SinkStatus>> done) {
  std::unique_ptr<rr::PrintSink> sink = print_to_folder_sink();
  if (!sink) sink = std::make_unique<PrinterSink>(request.printer);
  done->set_value(rr::print_pages(request.pages, *sink, request.options));
}

void PrintWindows::printer_dialog(const rr::PrinterDialogRequest& request,
                                  std::shared_ptr<std::promise<std::optional<rr::PrinterChoice>>> choice) {
  forget_closed();
  // Shared, because the dialog keeps a bare pointer to it and both connections below must find it
  // alive after this method returns.
  auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
  if (const QPrinterInfo info = printer_info_of(request.device); !info.isNull()) {
    printer->setPrinterName(info.printerName());
  }
  set_paper_tray(*printer, request.paper_tray);
  // Read back after the tray is set, so that these are what the dialog starts from;
  // chosen_tray_code() gets them beside the final printer and tray.
  const QString shown_printer = printer->printerName();
  const QPrinter::PaperSource shown_source = printer->paperSource();

  auto* dialog = new QPrintDialog(printer.get(), parent_ ? parent_() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // A printer and its tray are chosen here; what to print, and how many, elsewhere.
  dialog->setOption(QAbstractPrintDialog::PrintToFile, false);
  dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
  dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, false);
  // Confirming chooses a printer; it prints nothing.
  dialog->setWindowTitle(QObject::tr("Print Setup"));
  if (auto* buttons = dialog->findChild<QDialogButtonBox*>()) {
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QObject::tr("OK"));
  }
  const int asked_tray = request.paper_tray;
  // Accepting with no printer name, or with an output format such as PDF, answers nullopt just as
  // cancelling does. If the dialog is deleted without finishing, the last copy of the promise goes
  // with this connection and the waiting side gets a broken promise.
  QObject::connect(dialog, &QDialog::finished, dialog,
                   [dialog, printer, choice, shown_printer, shown_source, asked_tray](int result) {
                     (void)dialog;
                     // Without a printer there is nothing to choose: as cancelled.
                     if (result != QDialog::Accepted || printer->printerName().isEmpty() ||
                         printer->outputFormat() != QPrinter::NativeFormat) {
                       choice->set_value(std::nullopt);
                       return;
                     }
                     choice->set_value(rr::PrinterChoice{
                         from_qt(printer->printerName()),
                         chosen_tray_code(asked_tray, shown_printer, shown_source, printer->printerName(),
                                          printer->paperSource())});
                   });
  // The dialog works on the printer to its very end.
  QObject::connect(dialog, &QObject::destroyed, [printer] {});
  // Modeless to Qt, as message boxes are: the model blocks the asking thread.
  dialog->show();
  windows_.emplace_back(dialog);
}

// Closed windows still in the list are null and fail the cast, as printer dialogs do, so both are
// left out.
std::vector<PagePreviewer*> PrintWindows::previewers() const {
  std::vector<PagePreviewer*> out;
  for (const QPointer<QWidget>& w : windows_)
    if (auto* previewer = dynamic_cast<PagePreviewer*>(w.data())) out.push_back(previewer);
  return out;
}

std::vector<QWidget*> PrintWindows::printer_dialogs() const {
  std::vector<QWidget*> out;
  for (const QPointer<QWidget>& w : windows_)
    if (auto* dialog = qobject_cast<QPrintDialog*>(w.data())) out.push_back(dialog);
  return out;
}

std::string gui_default_printer() { return from_qt(QPrinterInfo::defaultPrinterName()); }

std::vector<std::string> gui_printer_names() {
  std::vector<std::string> out;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) out.push_back(from_qt(name));
  return out;
}

bool gui_printer_makes_copies(const std::string& device) {
  // A folder of PDFs makes no copies: they are among the pages.
  if (print_to_folder()) return false;
  const QPrinterInfo info = printer_info_of(device);
  if (info.isNull()) return false;
  const QPrinter printer(info, QPrinter::HighResolution);
  return printer.supportsMultipleCopies();
}

QtPrintFrontEnd::QtPrintFrontEnd(QObject* context, PrintWindows* windows) : context_(context), windows_(windows) {}

// Waits for a queue() or ask() that is just posting, so once this returns nothing more is posted
// to the context and it can be destroyed.
void QtPrintFrontEnd::cut_off() {
  std::lock_guard lock(mutex_);
  context_ = nullptr;
  windows_ = nullptr;
}

// The lock is held across the post as well as the test; released between them, it would let
// cut_off() run and the context go before invokeMethod() used it. Even on the GUI thread the work
// runs later, from the event loop.
void QtPrintFrontEnd::queue(std::function<void(PrintWindows&)> work) {
  std::lock_guard lock(mutex_);
  if (context_ == nullptr) return;  // the work and its promise go: the asker is answered "dropped"
  PrintWindows* windows = windows_;
  // A call still queued when the context goes is dropped with it.
  QMetaObject::invokeMethod(context_, [windows, work = std::move(work)] { work(*windows); }, Qt::QueuedConnection);
}

// The lock covers the posting but not the wait: the GUI thread may need the mutex, for cut_off()
// say, and would never get to the query if the asker held it.
template <class T>
T QtPrintFrontEnd::ask(std::function<T()> query, T dropped) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> answer = promise->get_future();
  {
    std::unique_lock lock(mutex_);
    if (context_ == nullptr) return dropped;
    // Waiting here on the GUI thread would block the very event loop that has to run the query.
    if (context_->thread() == QThread::currentThread()) {
      lock.unlock();
      return query();
    }
    QMetaObject::invokeMethod(context_, [promise, query = std::move(query)] { promise->set_value(query()); },
                              Qt::QueuedConnection);
  }
  try {
    return answer.get();
  } catch (const std::future_error&) {
    return dropped;
  }
}

// The promise is moved into a shared pointer because std::function needs a copyable callable and a
// promise only moves. If the call is dropped, the last copy goes and the asker's future reports a
// broken promise.
void QtPrintFrontEnd::show_preview(const rr::PreviewRequest& request, std::promise<rr::PreviewEnd> ended) {
  auto promise = std::make_shared<std::promise<rr::PreviewEnd>>(std::move(ended));
  queue([request, promise](PrintWindows& w) { w.preview(request, promise); });
}

void QtPrintFrontEnd::print_job(const rr::PrintJobRequest& request, std::promise<rr::SinkStatus> done) {
  auto promise = std::make_shared<std::promise<rr::SinkStatus>>(std::move(done));
  queue([request, promise](PrintWindows& w) { w.print(request, promise); });
}

void QtPrintFrontEnd::show_printer_dialog(const rr::PrinterDialogRequest& request,
                                          std::promise<std::optional<rr::PrinterChoice>> choice) {
  auto promise = std::make_shared<std::promise<std::optional<rr::PrinterChoice>>>(std::move(choice));
  queue([request, promise](PrintWindows& w) { w.printer_dialog(request, promise); });
}

std::string QtPrintFrontEnd::default_printer() { return ask<std::string>(gui_default_printer, std::string()); }

std::vector<std::string> QtPrintFrontEnd::printer_names() {
  return ask<std::vector<std::string>>(gui_printer_names, {});
}

bool QtPrintFrontEnd::printer_makes_copies(const std::string& device) {
  return ask<bool>([device] { return gui_printer_makes_copies(device); }, false);
}

}  // namespace brenvik::gui
