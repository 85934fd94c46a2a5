#pragma once
// The reading half of a report or process procedure: reads its view in
// batches (one batch per tick of the progress window's timer), hands every
// record to ProcessRecord and keeps the progress bar and its text up to date.
//
//   Open     opens the view (and quick scan on its primary file when asked).
//            A refused filter raises "View Open Error" and the pass reads
//            without it; a view that cannot be opened at all raises the same
//            warning and Open answers false (nothing can be read).
//   Tick     reads records for the tick's time (the timer's period: the
//            window answers its events, Cancel among them, between ticks),
//            or, where RecordsPerTick is set, that many. Each record read counts
//            towards the progress; ProcessRecord answers whether the pass
//            goes on (kGoOn), or ends here (kStop: completed, the records
//            after it unread). The end of the view (33) ends the pass as
//            completed; any other read error raises "Record Retrieval Error"
//            naming the label given and ends the pass as failed.
//   Close    closes the view (quick scan off again).
//
// The progress shown is records read against the records-to-read figure
// (the view's primary-file count unless the procedure gives its own), as a
// whole percentage capped at 100, redrawn only when it changes.

#include <cstdint>
#include <string>

#include "framework/handler_result.h"

namespace brenvik::runtime {
class Window;
}
namespace brenvik::runtime::report {
class View;
}

namespace brenvik::framework {

// Where the progress shows: a progress bar and a text that takes the
// percentage followed by `suffix`; 0 leaves a control out.
struct ProgressControls {
  int bar = 0;
  int text = 0;
  std::string suffix = "% Completed";
};

class RecordProcessor {
 public:
  enum class Outcome : std::uint8_t {
    kMore,       // the view has more to read
    kCompleted,  // the end of the view, or ProcessRecord ended the pass
    kFailed,     // a read failed (the warning was shown)
  };

  RecordProcessor() = default;
  virtual ~RecordProcessor();
  RecordProcessor(const RecordProcessor&) = delete;
  RecordProcessor& operator=(const RecordProcessor&) = delete;

  // ---- set-up ----
  // The view read (it must outlive the processor's use); `label` names its
  // primary file in a read error's warning.
  void SetView(runtime::report::View& view, std::string label);
  bool HasView() const { return view_ != nullptr; }
  runtime::report::View& ProcessView() const;  // std::logic_error before SetView
  void SetQuickScan(bool on) { quick_scan_ = on; }
  void SetProgress(ProgressControls controls) { progress_ = std::move(controls); }
  // A fixed count of records a tick; 0 (the default) reads for the tick's time.
  void SetRecordsPerTick(int records) { per_tick_ = records < 0 ? 0 : records; }
  int RecordsPerTick() const { return per_tick_; }
  // How long a tick reads, on the program's clock (the report controller
  // gives its timer's period). A tick reads at least one record.
  void SetTickMilliseconds(std::int64_t milliseconds) { tick_ms_ = milliseconds; }
  // The figure the progress counts up to; a negative figure is taken as 0
  // (the bar then stays at 0).
  void SetRecordsToRead(std::int64_t records);
  std::int64_t RecordsToRead() const { return records_to_read_; }

  // ---- the pass ----
  // False when the view could not be opened (the warning was shown).
  bool Open();
  void Close();
  bool IsOpen() const { return open_; }
  // Reads one batch; `progress` is the window whose controls show it.
  Outcome Tick(runtime::Window* progress);
  std::int64_t RecordsRead() const { return records_read_; }
  int Percent() const { return percent_; }

 protected:
  // One record, in the view's files' buffers. The base takes it and goes on.
  virtual HandlerResult ProcessRecord() { return HandlerResult::kGoOn; }

 private:
  void CountRecord(runtime::Window* progress);
  void ShowProgress(runtime::Window* progress) const;

  runtime::report::View* view_ = nullptr;
  std::string label_;
  bool quick_scan_ = false;
  ProgressControls progress_;
  int per_tick_ = 0;
  std::int64_t tick_ms_ = 100;
  std::int64_t records_to_read_ = -1;  // -1: the view's count, taken at open
  bool open_ = false;
  std::int64_t records_read_ = 0;
  int percent_ = 0;
};

}  // namespace brenvik::framework
