/*
 * Runs one pass over a report view: Open resets the counters and opens the view, repeated Tick
 * calls hand its records to ProcessRecord in batches, and Close ends the quick scan and closes the
 * view. The open_ flag ties the three together: a Tick without a successful Open answers kFailed,
 * and a Close without one does nothing. The counters are reset only by Open, so they can still be
 * read after Close.
 */
#include "framework/record_processor.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "framework/error_reporter.h"
#include "framework/message_numbers.h"
#include "platform/clock.h"
#include "runtime/error_codes.h"
#include "runtime/report/view.h"
#include "runtime/window.h"

namespace brenvik::framework {

RecordProcessor::~RecordProcessor() = default;

void RecordProcessor::SetView(runtime::report::View& view, std::string label) {
  view_ = &view;
  label_ = std::move(label);
}

runtime::report::View& RecordProcessor::ProcessView() const {
  if (view_ == nullptr) throw std::logic_error("RecordProcessor: no view set");
  return *view_;
}

// A negative figure must not be stored: below 0 the field means that none was given, and Open
// would then ask the view for its count.
void RecordProcessor::SetRecordsToRead(std::int64_t records) { records_to_read_ = std::max<std::int64_t>(records, 0); }

bool RecordProcessor::Open() {
  runtime::report::View& view = ProcessView();
  records_read_ = 0;
  percent_ = 0;
  const int code = view.open();
  if (code != 0) {
    // A refused filter leaves the view open without it: the pass goes on.
    error_reporter().Raise(msg::kViewOpenError);
    if (!view.is_open()) return false;
  }
  open_ = true;
  if (records_to_read_ < 0) records_to_read_ = view.records_to_read();
  if (quick_scan_) view.quick_scan(true);
  return true;
}

void RecordProcessor::Close() {
  if (!open_) return;
  open_ = false;
  if (quick_scan_) view_->quick_scan(false);
  view_->close();
}

RecordProcessor::Outcome RecordProcessor::Tick(runtime::Window* progress) {
  if (!open_) return Outcome::kFailed;
  // By time, the cost of each record does not set the pace of the pass: a
  // fixed count would leave the thread waiting most of each period when
  // records are cheap.
  const platform::Clock& clock = platform::current_clock();
  const std::int64_t start = clock.milliseconds();
  for (int i = 0;; ++i) {
    // The clock is consulted only from the second record on, so even a tick time of 0 moves the
    // pass forward. With per_tick_ at 3 the loop reads for i = 0, 1 and 2 and leaves at 3.
    if (per_tick_ > 0 ? i >= per_tick_ : (i > 0 && clock.milliseconds() - start >= tick_ms_)) break;
    const int code = view_->next();
    if (code == runtime::kRecordNotAvailable) return Outcome::kCompleted;
    if (code != 0) {
      RaiseArguments arguments;
      if (!label_.empty()) arguments.file = label_;
      error_reporter().Raise(msg::kRecordRetrievalError, arguments);
      return Outcome::kFailed;
    }
    // Counted before it is processed, so the record on which ProcessRecord stops is included in
    // RecordsRead.
    CountRecord(progress);
    if (ProcessRecord() == HandlerResult::kStop) return Outcome::kCompleted;
  }
  return Outcome::kMore;
}

void RecordProcessor::CountRecord(runtime::Window* progress) {
  ++records_read_;
  if (percent_ >= 100 || records_to_read_ <= 0) return;
  // Whole division: with 300 to read, records 1 and 2 give 0 and draw nothing, record 3 gives 1
  // and redraws.
  const int percent = static_cast<int>(std::min<std::int64_t>(records_read_ * 100 / records_to_read_, 100));
  if (percent == percent_) return;
  percent_ = percent;
  ShowProgress(progress);
}

void RecordProcessor::ShowProgress(runtime::Window* progress) const {
  if (progress == nullptr) return;
  if (progress_.bar != 0 && progress->has_control(progress_.bar)) {
    progress->change_control(progress_.bar, [this](runtime::Control& c) { c.progress = percent_; });
  }
  if (progress_.text != 0 && progress->has_control(progress_.text)) {
    progress->set_text(progress_.text, std::to_string(percent_) + progress_.suffix);
  }
}

}  // namespace brenvik::framework
