/*
 * Fills in page counts once the queue is complete, and sends a queue to a sink as one job. Counts
 * should be resolved before printing, as print_pages sends the pages as they stand.
 */
#include "runtime/report/page_queue.h"

#include <algorithm>

namespace brenvik::runtime::report {

void PageQueue::resolve_page_counts() {
  std::size_t start = 0;
  while (start < pages_.size()) {
    std::size_t end = start + 1;
    while (end < pages_.size() && pages_[end]->run == pages_[start]->run) ++end;
    const int count = static_cast<int>(end - start);
    for (std::size_t i = start; i < end; ++i) {
      if (pages_[i]->pending_counts.empty() && pages_[i]->pages_in_run == count) continue;
      // Queued pages are shared and const, so a changed copy takes the slot and other holders keep
      // the old page.
      auto copy = std::make_shared<PageImage>(*pages_[i]);
      copy->resolve_page_count(count);
      pages_[i] = std::move(copy);
    }
    start = end;
  }
}

SinkStatus print_pages(const PageQueue& queue, PrintSink& sink, const JobOptions& options) {
  const int copies = std::max(1, options.copies);
  JobOptions job = options;
  job.copies = copies;
  SinkStatus status = sink.begin_job(job);
  if (!status) return status;
  // A sink that makes copies itself gets one set; sending more would multiply them.
  const int sets = sink.makes_copies() ? 1 : copies;
  auto send = [&](const PageImage& page) {
    status = sink.page(page);
    return status.ok;
  };
  bool ok = true;
  if (options.collate || sets == 1) {
    for (int set = 0; set < sets && ok; ++set)
      for (const SharedPage& page : queue.pages())
        if (!(ok = send(*page))) break;
  } else {
    for (const SharedPage& page : queue.pages()) {
      for (int set = 0; set < sets && ok; ++set) ok = send(*page);
      if (!ok) break;
    }
  }
  if (!ok) {
    sink.abort_job();
    return status;
  }
  status = sink.end_job();
  if (!status) sink.abort_job();
  return status;
}

}  // namespace brenvik::runtime::report
