#pragma once
// A sink that keeps every job with every page as given, for tests and for
// checks from outside. It can be told to fail a step, as a printer that
// refuses a job or a full disk would.

#include <optional>
#include <vector>

#include "runtime/report/print_sink.h"

namespace brenvik::runtime::report {

class RecordingSink : public PrintSink {
 public:
  struct Job {
    JobOptions options;
    std::vector<PageImage> pages;
    bool ended = false;
    bool aborted = false;
  };
  enum class Step { begin, page, end };

  explicit RecordingSink(bool makes_copies = false) : makes_copies_(makes_copies) {}

  SinkStatus begin_job(const JobOptions& options) override;
  SinkStatus page(const PageImage& page) override;
  SinkStatus end_job() override;
  void abort_job() override;
  bool makes_copies() const override { return makes_copies_; }

  // The next `step` fails (for a page: the page after `pages_first` more
  // pages went through).
  void fail(Step step, int pages_first = 0) {
    fail_ = step;
    pages_before_failure_ = pages_first;
  }

  const std::vector<Job>& jobs() const { return jobs_; }
  // Every page of every job, in order.
  std::vector<const PageImage*> all_pages() const;

 private:
  bool failing(Step step);

  bool makes_copies_ = false;
  std::optional<Step> fail_;
  int pages_before_failure_ = 0;
  bool open_ = false;
  std::vector<Job> jobs_;
};

}  // namespace brenvik::runtime::report
