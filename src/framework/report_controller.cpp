/*
 * Runs a report from its window's events: the first timer event creates the engine and opens the
 * processor's view, each one reads a batch, and the end of the pass stops the timer and answers
 * kStop. The close event then finishes the engine. The window's response links the two phases:
 * TakeTimer sets it, FinishReport shows the preview only when it is completed, and CloseReport
 * turns it to cancelled when the print job fails.
 */
#include "framework/report_controller.h"

#include <stdexcept>
#include <utility>

#include "framework/error_reporter.h"
#include "framework/request_bytes.h"
#include "runtime/message_box.h"
#include "runtime/window_event.h"

namespace brenvik::framework {

namespace ev = runtime::window_event;

namespace {

// The user is told why a print job failed; the run then counts as cancelled.
void TellPrintFailed(const std::string& why) {
  const bool french = error_reporter().MessageLanguage() == Language::french;
  runtime::MessageBoxRequest box;
  // The literal is split because a hex escape takes in every hex digit that follows: unsplit, the
  // c of "chec" would become part of the character code.
  box.title = french ? "\xC9" "chec de l'impression" : "Printing Failed";
  box.text = (french ? "Le rapport n'a pas \xE9t\xE9 imprim\xE9.\n" : "The report was not printed.\n") + why;
  box.icon = runtime::MessageIcon::exclamation;
  error_reporter().Show(std::move(box));
}

}  // namespace

ReportController::ReportController(runtime::WindowSystem& system, std::string procedure_name)
    : WindowController(system, std::move(procedure_name)) {}

ReportController::~ReportController() = default;

void ReportController::SetProcessor(RecordProcessor& processor, int timer_hundredths) {
  processor_ = &processor;
  // The window counts in hundredths of a second, the processor in milliseconds: 25 becomes 250, so
  // a batch may fill about one timer period.
  processor.SetTickMilliseconds(std::int64_t{timer_hundredths} * 10);
  window().set_timer(timer_hundredths);
}

void ReportController::SetReport(runtime::report::Layout& layout, std::string job_name) {
  // The engine takes the layout and the job name when it is made, so a later change would not
  // reach it.
  if (engine_ != nullptr) throw std::logic_error(procedure_name() + ": the report is open already");
  layout_ = &layout;
  job_name_ = std::move(job_name);
}

void ReportController::OpenReport() {
  if (engine_ != nullptr) return;
  if (layout_ == nullptr) throw std::logic_error(procedure_name() + ": no report layout");
  engine_ = std::make_unique<runtime::report::ReportEngine>(*layout_);
  runtime::report::JobOptions job;
  job.name = job_name_.empty() ? procedure_name() : job_name_;
  engine_->set_job(std::move(job));
  // Sink and preview queue are handed to the engine only here; one set after the report opened
  // does not reach it.
  engine_->set_sink(sink_);
  if (preview_ != nullptr) engine_->set_preview(&preview_->Queue());
}

runtime::report::ReportEngine& ReportController::Engine() const {
  if (engine_ == nullptr) throw std::logic_error(procedure_name() + ": the report is not open");
  return *engine_;
}

void ReportController::EndLastPage() {
  if (engine_ != nullptr) engine_->end_last_page();
}

void ReportController::PrintQueue() {
  if (engine_ == nullptr) return;
  flush_ = true;
  engine_->set_flush_preview(true);
}

HandlerResult ReportController::HandleWindowEvent(const runtime::Event& event) {
  if (event.code == ev::kTimer) return TakeTimer();
  // Closed before the base sees the event, so that the response already tells of a failed print
  // job.
  if (event.code == ev::kCloseWindow) CloseReport();
  return WindowController::HandleWindowEvent(event);
}

HandlerResult ReportController::TakeTimer() {
  if (processor_ == nullptr) return HandlerResult::kGoOn;
  // The engine's existence marks the first tick as done. Code that calls OpenReport earlier must
  // also open the processor, or Tick answers kFailed and the run ends as cancelled.
  if (!ReportOpened()) {
    OpenReport();
    if (!processor_->Open()) {
      // Nothing can be read (the warning was shown): nothing is printed.
      window().set_timer(0);
      set_response(kRequestCancelled);
      return HandlerResult::kStop;
    }
  }
  switch (processor_->Tick(&window())) {
    case RecordProcessor::Outcome::kMore: return HandlerResult::kGoOn;
    case RecordProcessor::Outcome::kCompleted: set_response(kRequestCompleted); break;
    case RecordProcessor::Outcome::kFailed: set_response(kRequestCancelled); break;
  }
  window().set_timer(0);
  return HandlerResult::kStop;
}

void ReportController::FinishReport() {
  if (engine_ == nullptr || preview_ == nullptr || response() != kRequestCompleted) return;
  EndLastPage();
  if (preview_->Display(procedure_name())) PrintQueue();
}

void ReportController::CloseReport() {
  if (closed_ || engine_ == nullptr) return;
  // Set before FinishReport, so that a second close event arriving while the preview is on show
  // cannot finish the engine twice.
  closed_ = true;
  FinishReport();
  // Noted before finish, so that printed_ rests on what the queue held then, whatever finish does
  // with the pages.
  const bool queued = preview_ != nullptr && !preview_->Queue().empty();
  print_status_ = engine_->finish();
  if (!print_status_) {
    set_response(kRequestCancelled);
    TellPrintFailed(print_status_.message);
  } else {
    // Without a preview one finished page is enough; with one, PrintQueue must have been called
    // and the queue must have held pages, so a preview the user declines leaves this false.
    printed_ = preview_ == nullptr ? engine_->pages_finished() > 0 : flush_ && queued;
  }
  if (preview_ != nullptr) preview_->Clear();
}

HandlerResult ReportController::TearDown() {
  if (processor_ != nullptr) processor_->Close();
  if (preview_ != nullptr) preview_->Clear();
  return WindowController::TearDown();
}

}  // namespace brenvik::framework
