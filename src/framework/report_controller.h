#pragma once
// The base of report procedures: a progress window whose timer drives a
// RecordProcessor over the report's view, the report engine over the
// report's layout, and the printing of its pages.
//
//   SetUp     (a derived SetUp calls the base first, then opens its files and
//             the progress window and hands over the processor, the layout,
//             the sink and, where the pages are to be queued, a preview)
//   timer     the first tick opens the report (OpenReport, once) and the
//             processor's view; every tick reads one batch. The end of the
//             view closes the window with the response completed; a failed
//             read, or a view that cannot be opened, closes it with the
//             response cancelled.
//   Cancel    the response button set with SetResponseButtons(0, cancel):
//             closes the window with the response cancelled.
//   closing   FinishReport (virtual), then the report is closed: pages that
//             went straight to the printer end their job there (also for a
//             cancelled run: what printed stays printed); queued pages print
//             only when FinishReport asked for them (PrintQueue).
//   TearDown  closes the view, empties the queue, then the base.
//
// A print job that fails is never taken for printed: the user is told why
// and the response becomes cancelled.
//
// The timer and the closing are taken in HandleWindowEvent: a derived
// HandleWindowEvent calls the base for them.

#include <memory>
#include <optional>
#include <string>

#include "framework/print_preview.h"
#include "framework/record_processor.h"
#include "framework/window_controller.h"
#include "runtime/report/layout.h"
#include "runtime/report/print_sink.h"
#include "runtime/report/report_engine.h"

namespace brenvik::framework {

class ReportController : public WindowController {
 public:
  ReportController(runtime::WindowSystem& system, std::string procedure_name);
  ~ReportController() override;

  HandlerResult TearDown() override;
  HandlerResult HandleWindowEvent(const runtime::Event& event) override;

  // ---- set-up (after the progress window opened) ----
  // The processor reads on the window's timer, set to `hundredths`.
  void SetProcessor(RecordProcessor& processor, int timer_hundredths);
  // The report's layout; its print job is queued under `job_name` (the
  // procedure's name when blank). Before the report opens.
  void SetReport(runtime::report::Layout& layout, std::string job_name = {});
  // Where printed pages go. Before the report opens.
  void SetSink(runtime::report::PrintSink& sink) { sink_ = &sink; }
  // Pages go to the preview's queue instead of the printer.
  void AttachPreview(PrintPreview& preview) { preview_ = &preview; }
  PrintPreview* Preview() const { return preview_; }

  // ---- the run ----
  // Makes the engine over the layout and gives it its destination; a second
  // call does nothing. std::logic_error without a layout.
  virtual void OpenReport();
  bool ReportOpened() const { return engine_ != nullptr; }
  // std::logic_error before the report opened.
  runtime::report::ReportEngine& Engine() const;
  void EndLastPage();
  // Prints the preview's queue when the report closes (FlushPreview).
  void PrintQueue();
  // The outcome of the report's print job once it closed (success before).
  const runtime::report::SinkStatus& PrintStatus() const { return print_status_; }
  bool Printed() const { return printed_; }

 protected:
  // After the pass, before the report closes. The base: with a preview
  // attached and the response completed, ends the last page, shows the
  // queue under the procedure's name and prints it when the user asks.
  virtual void FinishReport();
  // The window is closing: FinishReport, then the report closes.
  void CloseReport();

 private:
  HandlerResult TakeTimer();

  RecordProcessor* processor_ = nullptr;
  runtime::report::Layout* layout_ = nullptr;
  std::string job_name_;
  runtime::report::PrintSink* sink_ = nullptr;
  PrintPreview* preview_ = nullptr;
  std::unique_ptr<runtime::report::ReportEngine> engine_;
  bool closed_ = false;
  bool flush_ = false;
  bool printed_ = false;
  runtime::report::SinkStatus print_status_;
};

}  // namespace brenvik::framework
