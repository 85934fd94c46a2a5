#pragma once
// The report engine: prints the bands of a layout onto pages and hands each
// finished page on.
//
// Rules of placement (each function names the rule it keeps):
//   P1  A page is started only when a band prints on it: a report that
//       prints nothing has no page, and a page break asked for after the
//       last band starts none.
//   P2  Bands flow in the body in rows: a band sits right of the one before
//       while it fits in the body's width, else it starts the next row
//       (a full-width band is a row of its own).
//   P3  A band that does not fit below the last row ends the page and starts
//       the next; the body ends where a page footer inside it starts.
//   P4  A band higher than the whole body prints at the top of a page of its
//       own rather than never printing.
//   P5  A page starts with the form, then the page header; it ends with the
//       page footer.
//   P6  Page numbers run on from page to page; a break that restarts the
//       numbering gives the next page its number and begins a new run.
//       A page-count text is written once the run's last page is known.
//   G1  Before a detail band prints, the groups that hold it are compared
//       with their last values, outer to inner: from the first group whose
//       values changed, every open group inside it is closed (footer, inner
//       first) and then opened again (header, outer first). A detail band
//       held by fewer groups closes the groups it is not in.
//   G2  The footer of a group still open when the report ends prints only
//       through end_groups() (a listing prints its closing band for this).
//   T1  Every detail band that prints adds to the totals that count it,
//       once its page is known and before it prints; a group footer's totals start again after the
//       footer prints, the page footer's on every new page.
//
// Where pages go: with a preview queue, into the queue (and, when
// FlushPreview was asked, to the sink as one job at finish()); without one,
// straight to the sink, the job begun with the first page. A layout that
// prints a page count keeps its pages until the count is known.
//
// A sink failure is kept: nothing more goes to the sink, and finish()
// answers it.

#include <map>
#include <optional>
#include <vector>

#include "runtime/report/layout.h"
#include "runtime/report/page_queue.h"
#include "runtime/report/print_sink.h"

namespace brenvik::runtime::report {

class ReportEngine {
 public:
  explicit ReportEngine(Layout& layout);
  ReportEngine(const ReportEngine&) = delete;
  ReportEngine& operator=(const ReportEngine&) = delete;

  // ---- destination ----
  void set_sink(PrintSink* sink) { sink_ = sink; }
  void set_job(JobOptions job) { job_ = std::move(job); }
  const JobOptions& job() const { return job_; }
  // Pages go to `queue` from now on (before the first band prints).
  void set_preview(PageQueue* queue) { preview_ = queue; }
  PageQueue* preview() const { return preview_; }
  // finish() then prints the preview queue to the sink.
  void set_flush_preview(bool flush) { flush_preview_ = flush; }

  // ---- green bar ----
  void set_green_bar(bool on) { green_bar_on_ = on; }
  // Every green-bar count starts again (a new payer).
  void restart_green_bar() { green_bar_counts_.clear(); }

  // ---- printing ----
  // Prints a detail band of the layout (std::invalid_argument for any other band).
  void print(Band& detail);
  // Closes every open group, its footer printing (G2).
  void end_groups();
  // Ends the page being filled, if any.
  void end_last_page();
  // Ends the last page and the job; prints the preview queue when
  // FlushPreview was set. Answers the first failure of the report's sink.
  [[nodiscard]] SinkStatus finish();

  // ---- state ----
  bool page_open() const { return page_.has_value(); }
  int pages_finished() const { return pages_finished_; }
  int page_number() const { return page_ ? page_->number : next_number_; }
  const SinkStatus& status() const { return status_; }
  // The running value of a total control.
  Decimal total_of(const Control& control) const;

 private:
  void place_in_body(Band& band, bool is_detail = false);
  void start_page();
  void end_page();
  void deliver(PageImage page);
  void send_direct(const PageImage& page);
  void render(const Band& band, Point origin);
  void render_control(const Control& control, const Font& band_font, Point origin);
  std::string text_of(const Control& control) const;
  void tally(const Band& detail);
  void reset_totals(const Band& band);
  void apply_green_bar(Band& detail);
  int body_bottom() const;
  void close_groups_to(int depth);
  std::vector<FieldValue> break_values(const Group& group) const;

  Layout& layout_;
  PrintSink* sink_ = nullptr;
  JobOptions job_;
  PageQueue* preview_ = nullptr;
  bool flush_preview_ = false;
  bool hold_for_count_ = false;
  PageQueue held_;  // pages kept until the page count is known (no preview queue)

  std::optional<PageImage> page_;
  int next_number_ = 1;
  int run_ = 0;
  int pages_finished_ = 0;
  bool break_pending_ = false;
  int restart_at_ = 0;
  bool flow_used_ = false;
  int row_y_ = 0;
  int row_height_ = 0;
  int row_x_ = 0;

  int open_groups_ = 0;
  std::vector<std::vector<FieldValue>> group_values_;
  std::map<const Control*, Decimal> totals_;
  bool green_bar_on_ = false;
  std::map<const Band*, long> green_bar_counts_;

  bool job_open_ = false;
  SinkStatus status_;
};

}  // namespace brenvik::runtime::report
