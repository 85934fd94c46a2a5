/*
 * Keeps jobs and pages in memory, with open_ enforcing the order begin, pages, then end or abort.
 * Each step checks that order first and only then asks failing() whether a failure was planned, so
 * a call out of order does not use up the planned failure.
 */
#include "runtime/report/recording_sink.h"

namespace brenvik::runtime::report {

// A planned failure strikes once and is then cleared. After fail(Step::page, 2) two pages pass,
// counting 2 down to 0, and the third fails.
bool RecordingSink::failing(Step step) {
  if (fail_ != step) return false;
  if (step == Step::page && pages_before_failure_ > 0) {
    --pages_before_failure_;
    return false;
  }
  fail_.reset();
  return true;
}

SinkStatus RecordingSink::begin_job(const JobOptions& options) {
  if (open_) return SinkStatus::failure("a print job is already open");
  if (failing(Step::begin)) return SinkStatus::failure("the job was refused");
  jobs_.push_back(Job{options, {}, false, false});
  open_ = true;
  return SinkStatus::success();
}

SinkStatus RecordingSink::page(const PageImage& page) {
  if (!open_) return SinkStatus::failure("no print job is open");
  if (failing(Step::page)) return SinkStatus::failure("the page could not be printed");
  jobs_.back().pages.push_back(page);
  return SinkStatus::success();
}

SinkStatus RecordingSink::end_job() {
  if (!open_) return SinkStatus::failure("no print job is open");
  // The job stays open after this failure, so abort_job() can still mark it as aborted.
  if (failing(Step::end)) return SinkStatus::failure("the job could not be finished");
  jobs_.back().ended = true;
  open_ = false;
  return SinkStatus::success();
}

void RecordingSink::abort_job() {
  if (!open_) return;
  jobs_.back().aborted = true;
  open_ = false;
}

// The pointers lead into the sink's own storage; recording another page can invalidate them.
std::vector<const PageImage*> RecordingSink::all_pages() const {
  std::vector<const PageImage*> out;
  for (const Job& job : jobs_)
    for (const PageImage& page : job.pages) out.push_back(&page);
  return out;
}

}  // namespace brenvik::runtime::report
