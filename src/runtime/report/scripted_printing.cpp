/*
 * Answers each printing request before the call returns. The setters store answers, handlers and
 * printer settings under one mutex; a request copies what it needs and records itself under that
 * mutex, then releases it, runs the handlers and fulfils the caller's promise last. Preview and
 * dialog answers wait in two separate queues, used first in, first out, so an answer has to be
 * queued before the request it is meant for.
 */
#include "runtime/report/scripted_printing.h"

#include <algorithm>

namespace brenvik::runtime::report {

ScriptedPrinting::ScriptedPrinting() : printers_{kDefaultPrinter} {}

// Takes no lock of its own: the overload it calls locks the mutex, which is not recursive.
void ScriptedPrinting::answer_preview(bool print) { answer_preview(print ? PreviewEnd::printed : PreviewEnd::closed); }

void ScriptedPrinting::answer_preview(PreviewEnd end) {
  std::lock_guard lock(mutex_);
  preview_answers_.push_back(end);
}

void ScriptedPrinting::answer_printer_dialog(std::optional<PrinterChoice> choice) {
  std::lock_guard lock(mutex_);
  dialog_answers_.push_back(std::move(choice));
}

// Counts both queues together: two previews and one dialog queued give 3, and 2 once a preview has
// been shown.
std::size_t ScriptedPrinting::unanswered() const {
  std::lock_guard lock(mutex_);
  return preview_answers_.size() + dialog_answers_.size();
}

void ScriptedPrinting::on_complaint(std::function<void(const std::string&)> complaint) {
  std::lock_guard lock(mutex_);
  complaint_ = std::move(complaint);
}

void ScriptedPrinting::on_preview(std::function<void(const PreviewShown&)> observer) {
  std::lock_guard lock(mutex_);
  preview_observer_ = std::move(observer);
}

void ScriptedPrinting::set_printers(std::vector<std::string> names) {
  std::lock_guard lock(mutex_);
  printers_ = std::move(names);
}

void ScriptedPrinting::set_makes_copies(bool on) {
  std::lock_guard lock(mutex_);
  makes_copies_ = on;
}

void ScriptedPrinting::on_print_job(JobHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

void ScriptedPrinting::on_printed(std::function<void(const PrintJobRequest&, const SinkStatus&)> observer) {
  std::lock_guard lock(mutex_);
  printed_ = std::move(observer);
}

std::vector<ScriptedPrinting::PreviewShown> ScriptedPrinting::previews() const {
  std::lock_guard lock(mutex_);
  return previews_;
}

std::vector<PrintJobRequest> ScriptedPrinting::print_jobs() const {
  std::lock_guard lock(mutex_);
  return jobs_;
}

std::vector<PrinterDialogRequest> ScriptedPrinting::printer_dialogs() const {
  std::lock_guard lock(mutex_);
  return dialogs_;
}

// The handler is copied under the lock and called after it is released, so it may call back into
// this object; with the mutex still held, such a call would deadlock.
void ScriptedPrinting::complain(const std::string& what) const {
  std::function<void(const std::string&)> complaint;
  {
    std::lock_guard lock(mutex_);
    complaint = complaint_;
  }
  if (complaint) complaint(what);
}

void ScriptedPrinting::show_preview(const PreviewRequest& request, std::promise<PreviewEnd> ended) {
  PreviewShown shown{request.title, request.pages.size(), false, request.french, PreviewEnd::closed};
  bool scripted = false;
  std::function<void(const PreviewShown&)> observer;
  {
    // Taking the answer and recording the preview under one lock keeps previews() in the order the
    // answers were used, even when several threads ask.
    std::lock_guard lock(mutex_);
    if (!preview_answers_.empty()) {
      shown.end = preview_answers_.front();
      shown.printed = shown.end == PreviewEnd::printed;
      preview_answers_.pop_front();
      scripted = true;
    }
    previews_.push_back(shown);
    observer = preview_observer_;
  }
  if (!scripted) complain("the preview \"" + request.title + "\" was not scripted: closed without printing");
  if (observer) observer(shown);
  // Fulfilled last, so a thread waiting for the answer goes on only after the observer has
  // returned.
  ended.set_value(shown.end);
}

void ScriptedPrinting::print_job(const PrintJobRequest& request, std::promise<SinkStatus> done) {
  JobHandler handler;
  std::function<void(const PrintJobRequest&, const SinkStatus&)> printed;
  bool known = false;
  {
    std::lock_guard lock(mutex_);
    // Kept before the handler runs, so print_jobs() lists the job whatever its outcome.
    jobs_.push_back(request);
    handler = handler_;
    printed = printed_;
    const std::string& device = request.printer.device;
    // An empty device stands for the default printer and is known as soon as the list has one
    // name; a named device must match an entry exactly.
    known = device.empty() ? !printers_.empty()
                           : std::find(printers_.begin(), printers_.end(), device) != printers_.end();
  }
  SinkStatus status;
  // A handler alone decides the outcome, even for a printer not in the list. Without one, a known
  // printer leaves the status as constructed, which is success.
  if (handler) {
    status = handler(request);
  } else if (!known) {
    status = SinkStatus::failure(request.printer.device.empty()
                                     ? std::string(kNoPrinterMessage)
                                     : "The printer \"" + request.printer.device + "\" is not available.");
  }
  if (printed) printed(request, status);
  done.set_value(std::move(status));
}

void ScriptedPrinting::show_printer_dialog(const PrinterDialogRequest& request,
                                           std::promise<std::optional<PrinterChoice>> choice) {
  std::optional<PrinterChoice> answer;
  // A queued nullopt is a scripted cancel, so an empty answer does not tell whether anything was
  // queued; this flag does, and only an unscripted dialog is complained of.
  bool scripted = false;
  {
    std::lock_guard lock(mutex_);
    dialogs_.push_back(request);
    if (!dialog_answers_.empty()) {
      answer = dialog_answers_.front();
      dialog_answers_.pop_front();
      scripted = true;
    }
  }
  if (!scripted) complain("the printer dialog was not scripted: cancelled");
  choice.set_value(std::move(answer));
}

std::string ScriptedPrinting::default_printer() {
  std::lock_guard lock(mutex_);
  return printers_.empty() ? std::string() : printers_.front();
}

std::vector<std::string> ScriptedPrinting::printer_names() {
  std::lock_guard lock(mutex_);
  return printers_;
}

bool ScriptedPrinting::printer_makes_copies(const std::string& device) {
  (void)device;
  std::lock_guard lock(mutex_);
  return makes_copies_;
}

}  // namespace brenvik::runtime::report
