#pragma once
// The framework's preview of a report: the queue the report's pages go to
// while it runs (a report controller with a preview attached queues every
// finished page here instead of printing it), shown to the user with a
// title through the front end.
//
// What the user did with the last showing belongs to this object, so one
// run's answer never leaks into another's: a run that must tell its caller
// (the slip copies that follow) asks LeftUnprinted() and Cancelled().

#include <string>

#include "runtime/report/page_queue.h"

namespace brenvik::runtime {
class WindowSystem;
}

namespace brenvik::framework {

class PrintPreview {
 public:
  explicit PrintPreview(runtime::WindowSystem& system) : system_(system) {}
  PrintPreview(const PrintPreview&) = delete;
  PrintPreview& operator=(const PrintPreview&) = delete;

  runtime::report::PageQueue& Queue() { return queue_; }
  const runtime::report::PageQueue& Queue() const { return queue_; }

  // Shows the queued pages under `title`, blocking the thread's windows
  // until the user answers; true when the user asked to print them. An empty
  // queue is not shown and answers false (there is nothing to print).
  bool Display(const std::string& title);

  // Whether the last showing ended without the user asking to print.
  bool LeftUnprinted() const { return left_unprinted_; }
  // Whether it was left with Escape or the previewer's close button: a run
  // of copies prints none after it. A window closed any other way skips
  // only the copy it showed.
  bool Cancelled() const { return cancelled_; }

  void Clear() { queue_.clear(); }

 private:
  runtime::WindowSystem& system_;
  runtime::report::PageQueue queue_;
  bool left_unprinted_ = false;
  bool cancelled_ = false;
};

}  // namespace brenvik::framework
