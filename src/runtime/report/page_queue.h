#pragma once
// The pages of one report, in order, kept until they are previewed and
// printed. A page once queued is shared, never changed: a previewer may hold
// pages while the queue is emptied.
//
// A queue belongs to the report's thread; a front end that shows it is
// handed the pages through a blocking request, while that thread waits.

#include <cstddef>
#include <memory>
#include <vector>

#include "runtime/report/page_image.h"
#include "runtime/report/print_sink.h"

namespace brenvik::runtime::report {

using SharedPage = std::shared_ptr<const PageImage>;

class PageQueue {
 public:
  void append(PageImage page) { pages_.push_back(std::make_shared<const PageImage>(std::move(page))); }
  void append(SharedPage page) { pages_.push_back(std::move(page)); }
  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  const PageImage& page(std::size_t index) const { return *pages_.at(index); }
  const std::vector<SharedPage>& pages() const { return pages_; }
  void clear() { pages_.clear(); }

  // Writes the page count into every page's pending count texts, each
  // numbering run (consecutive pages of one `run`) counted on its own.
  void resolve_page_counts();

 private:
  std::vector<SharedPage> pages_;
};

// Prints the queue as one job. A sink that makes no copies of its own is
// given `copies` sets of the pages, collated (1, 2, 3, 1, 2, 3) or not
// (1, 1, 2, 2, 3, 3) as asked; one that does is given each page once. On a
// failure the job is aborted and the failure answered.
[[nodiscard]] SinkStatus print_pages(const PageQueue& queue, PrintSink& sink, const JobOptions& options);

}  // namespace brenvik::runtime::report
