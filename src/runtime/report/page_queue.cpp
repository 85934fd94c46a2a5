/*
 * Stores pages compactly with a counter per numbering run, and prints a queue to a sink as one
 * job. Appending raises the counter of the page's run; reading resolves the page's count text from
 * that counter, so the same page may show a higher total when read later. Pages taken over with
 * append_from carry a fixed count instead.
 */
#include "runtime/report/page_queue.h"

#include <algorithm>
#include <stdexcept>

namespace brenvik::runtime::report {

PageQueue::PageQueue(const std::vector<SharedPage>& pages) {
  for (const SharedPage& page : pages)
    if (page) append(*page);
}

void PageQueue::append(const PageImage& page) {
  // A page whose run differs from the one before begins a run of its own.
  if (pages_.empty() || page.run != last_run_) run_pages_.push_back(0);
  last_run_ = page.run;
  ++run_pages_.back();
  // Pages of runs 0, 0, 1 leave run_pages_ as {2, 1}, with the entries pointing at indexes 0, 0
  // and 1.
  pages_.push_back(Entry{std::make_shared<const StoredPage>(page), run_pages_.size() - 1});
}

void PageQueue::append(const SharedPage& page) {
  if (page) append(*page);
}

void PageQueue::append_from(const PageQueue& from, std::size_t index) {
  const Entry& entry = from.pages_.at(index);
  // A count already fixed in `from` wins, so a page passed through several queues keeps its first
  // total.
  const int count = entry.fixed_count != 0 ? entry.fixed_count : from.run_pages_[entry.run];
  // A page of its own run: the count it carries is the one written.
  run_pages_.push_back(1);
  last_run_ = entry.page->run();
  pages_.push_back(Entry{entry.page, run_pages_.size() - 1, count});
}

SinkStatus PrintSink::queued_page(const PageQueue& queue, std::size_t index) { return page(queue.page(index)); }

void PageQueue::clear() {
  pages_.clear();
  run_pages_.clear();
  last_run_ = 0;
}

PageImage PageQueue::page(std::size_t index) const {
  const Entry& entry = pages_.at(index);
  PageImage image = entry.page->image();
  image.resolve_page_count(entry.fixed_count != 0 ? entry.fixed_count : run_pages_[entry.run]);
  return image;
}

SinkStatus print_pages(const PageQueue& queue, PrintSink& sink, const JobOptions& options) {
  const int copies = std::max(1, options.copies);
  JobOptions job = options;
  job.copies = copies;
  SinkStatus status = sink.begin_job(job);
  if (!status) return status;
  // For 3 copies, a sink that makes its own gets one set and reads the 3 from the job; another
  // gets three sets.
  const int sets = sink.makes_copies() ? 1 : copies;
  auto send = [&](std::size_t index) {
    status = sink.queued_page(queue, index);
    return status.ok;
  };
  bool ok = true;
  if (options.collate || sets == 1) {
    for (int set = 0; set < sets && ok; ++set)
      for (std::size_t i = 0; i < queue.size(); ++i)
        if (!(ok = send(i))) break;
  } else {
    for (std::size_t i = 0; i < queue.size() && ok; ++i)
      for (int set = 0; set < sets && ok; ++set) ok = send(i);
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
