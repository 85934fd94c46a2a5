/*
 * Turns printing calls on a procedure thread into requests to the front end, and gathers a job's
 * pages into one such request. Previews, jobs and the dialog go through ask, which waits for the
 * answer; the questions about printers are direct calls. FrontEndPrintSink collects pages between
 * begin_job and end_job, and only end_job sends them. At the other end, print_request plays a
 * request's pages out to a sink.
 */
#include "runtime/report/print_requests.h"

#include <memory>

#include "runtime/thread_context.h"
#include "runtime/threads.h"
#include "runtime/window_front_end.h"
#include "runtime/window_system.h"

namespace brenvik::runtime::report {

namespace {

// The returned pointer is bare, so the caller keeps `holder` until its call through the pointer is
// over; this keeps the front end alive meanwhile.
PrintFrontEnd* printing_of(WindowSystem& system, std::shared_ptr<FrontEnd>& holder) {
  holder = system.front_end();
  return holder != nullptr ? holder->printing() : nullptr;
}

// Sends a request and waits for its answer with the thread's windows blocked;
// `dropped` when the front end drops the promise unanswered.
template <class Answer, class Send>
Answer ask(WindowSystem& system, int thread, Send send, Answer dropped) {
  std::promise<Answer> promise;
  std::future<Answer> answer = promise.get_future();
  // Made before the request goes out and kept until this function returns, so the block covers the
  // whole wait.
  WindowSystem::ThreadBlock block(system, thread);
  send(std::move(promise));
  try {
    // A promise destroyed without an answer makes get() throw std::future_error, which becomes
    // `dropped`. Another kind of exception stored in the promise passes on to the caller.
    return answer.get();
  } catch (const std::future_error&) {
    return dropped;
  }
}

}  // namespace

PrinterSettings& thread_printer() { return current_thread_context().slot<PrinterSettings>(); }

bool preview_pages(WindowSystem& system, PreviewRequest request) {
  return preview_end(system, std::move(request)) == PreviewEnd::printed;
}

PreviewEnd preview_end(WindowSystem& system, PreviewRequest request) {
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  // Nobody to ask: nothing is printed, nor anything after it.
  if (printing == nullptr) return PreviewEnd::closed;
  // The lambda hands on `request` by reference. It lives in this frame, which stays until the
  // promise is answered or dropped, so a front end that needs it longer must copy it.
  return ask<PreviewEnd>(
      system, request.thread, [&](std::promise<PreviewEnd> p) { printing->show_preview(request, std::move(p)); },
      PreviewEnd::closed);
}

SinkStatus print_job(WindowSystem& system, PrintJobRequest request) {
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  if (printing == nullptr) return SinkStatus::failure(kNoPrinterMessage);
  return ask<SinkStatus>(
      system, request.thread, [&](std::promise<SinkStatus> p) { printing->print_job(request, std::move(p)); },
      SinkStatus::failure("The print job was dropped before it was printed."));
}

std::optional<PrinterChoice> printer_dialog(WindowSystem& system, PrinterDialogRequest request) {
  request.thread = current_thread();
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  if (printing == nullptr) return std::nullopt;
  return ask<std::optional<PrinterChoice>>(
      system, request.thread,
      [&](std::promise<std::optional<PrinterChoice>> p) { printing->show_printer_dialog(request, std::move(p)); },
      std::nullopt);
}

std::string default_printer(WindowSystem& system) {
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  return printing != nullptr ? printing->default_printer() : std::string();
}

std::vector<std::string> printer_names(WindowSystem& system) {
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  return printing != nullptr ? printing->printer_names() : std::vector<std::string>();
}

bool printer_makes_copies(WindowSystem& system, const std::string& device) {
  std::shared_ptr<FrontEnd> holder;
  PrintFrontEnd* printing = printing_of(system, holder);
  return printing != nullptr && printing->printer_makes_copies(device);
}

SinkStatus print_request(const PrintJobRequest& job, PrintSink& sink) {
  SinkStatus status = sink.begin_job(job.options);
  if (!status) return status;
  for (std::size_t i = 0; i < job.pages.size(); ++i) {
    status = sink.page(job.pages.page(i));
    if (!status) {
      sink.abort_job();
      return status;
    }
  }
  return sink.end_job();
}

SinkStatus FrontEndPrintSink::begin_job(const JobOptions& options) {
  // Starting from a fresh request drops pages left by a job that was never ended.
  job_ = PrintJobRequest{};
  job_.options = options;
  job_.printer = thread_printer();
  open_ = true;
  return SinkStatus::success();
}

SinkStatus FrontEndPrintSink::page(const PageImage& page) {
  if (!open_) return SinkStatus::failure("A page was printed outside a print job.");
  job_.pages.append(page);
  return SinkStatus::success();
}

SinkStatus FrontEndPrintSink::queued_page(const PageQueue& queue, std::size_t index) {
  if (!open_) return SinkStatus::failure("A page was printed outside a print job.");
  // The page's count is fixed as it is taken over: two sets of a 3-page queue give six pages here
  // that still read "of 3", not "of 6".
  job_.pages.append_from(queue, index);
  return SinkStatus::success();
}

SinkStatus FrontEndPrintSink::end_job() {
  if (!open_) return SinkStatus::failure("A print job was ended that was never begun.");
  open_ = false;
  // The sink is emptied and closed before the blocking call, so an abort_job after a failed
  // end_job finds nothing left to drop.
  PrintJobRequest job = std::move(job_);
  job_ = PrintJobRequest{};
  // With 3 copies, print_pages has already sent three sets to a sink that makes none; passing the
  // 3 on as well would ask for nine.
  if (!makes_copies()) job.options.copies = 1;  // the copies are among the pages
  return print_job(system_, std::move(job));
}

void FrontEndPrintSink::abort_job() {
  open_ = false;
  job_ = PrintJobRequest{};
}

bool FrontEndPrintSink::makes_copies() const {
  return printer_makes_copies(system_, thread_printer().device);
}

}  // namespace brenvik::runtime::report
