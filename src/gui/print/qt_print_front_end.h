#pragma once
// Printing for the Qt front end. Requests come on the asking thread and are
// queued to the GUI thread, where every Qt call is made; the answers go back
// through the requests' promises.
//
//   preview        the preview window (PagePreviewer);
//   print job      BRENVIK_PRINT_TO set: a numbered PDF in that folder;
//                  otherwise the printer sink on the job's printer;
//   printer dialog Qt's print dialog, showing the asked printer first,
//                  answering the chosen printer and its tray.
//
// The questions that answer at once (default printer, printer names, whether
// a printer makes copies) wait for the GUI thread; asked on the GUI thread
// itself they are answered there and then. Once cut off (the front end is
// going) a request is dropped, which its asker takes as not printed,
// failed or cancelled.

#include <QPointer>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "runtime/report/print_requests.h"

class QObject;
class QWidget;

namespace brenvik::gui {

class PagePreviewer;

// The GUI thread's side: the windows it opened. Made and destroyed on the
// GUI thread; destroying it closes them (a preview not printed, a dialog
// cancelled).
class PrintWindows {
 public:
  // `parent` gives the window new windows open over (may give null).
  explicit PrintWindows(std::function<QWidget*()> parent);
  ~PrintWindows();
  PrintWindows(const PrintWindows&) = delete;
  PrintWindows& operator=(const PrintWindows&) = delete;

  void preview(const runtime::report::PreviewRequest& request,
               std::shared_ptr<std::promise<runtime::report::PreviewEnd>> ended);
  void print(const runtime::report::PrintJobRequest& request,
             std::shared_ptr<std::promise<runtime::report::SinkStatus>> done);
  void printer_dialog(const runtime::report::PrinterDialogRequest& request,
                      std::shared_ptr<std::promise<std::optional<runtime::report::PrinterChoice>>> choice);

  // The preview windows open now, oldest first.
  std::vector<PagePreviewer*> previewers() const;
  // The printer dialogs open now, oldest first.
  std::vector<QWidget*> printer_dialogs() const;

 private:
  void forget_closed();

  std::function<QWidget*()> parent_;
  std::vector<QPointer<QWidget>> windows_;
};

// The queries, on the GUI thread.
std::string gui_default_printer();
std::vector<std::string> gui_printer_names();
bool gui_printer_makes_copies(const std::string& device);

class QtPrintFrontEnd final : public runtime::report::PrintFrontEnd {
 public:
  // Both live on the GUI thread and stay until cut_off().
  QtPrintFrontEnd(QObject* context, PrintWindows* windows);

  // Drops every request from now on (on the GUI thread, before the context goes).
  void cut_off();

  void show_preview(const runtime::report::PreviewRequest& request,
                    std::promise<runtime::report::PreviewEnd> ended) override;
  void print_job(const runtime::report::PrintJobRequest& request,
                 std::promise<runtime::report::SinkStatus> done) override;
  void show_printer_dialog(const runtime::report::PrinterDialogRequest& request,
                           std::promise<std::optional<runtime::report::PrinterChoice>> choice) override;
  std::string default_printer() override;
  std::vector<std::string> printer_names() override;
  bool printer_makes_copies(const std::string& device) override;

 private:
  // Queues `work` to the GUI thread; dropped when cut off.
  void queue(std::function<void(PrintWindows&)> work);
  // Runs `query` on the GUI thread and waits for it; `dropped` when cut off.
  template <class T>
  T ask(std::function<T()> query, T dropped);

  std::mutex mutex_;
  QObject* context_;
  PrintWindows* windows_;
};

}  // namespace brenvik::gui
