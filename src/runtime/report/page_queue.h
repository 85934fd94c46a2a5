#pragma once
// The pages of one report, in order, kept until they are previewed and
// printed. A page once queued is never changed: it is kept compactly
// (stored_page.h) and made again, whole, each time it is read, so a queue
// of thousands of pages stays small. Copying a queue shares its pages (a
// preview or a print job holds them while the report's queue is emptied).
//
// Page counts: a page-count text ("page 3 of 12") is written as the page is
// read, with the number of pages of its numbering run (consecutive pages of
// one `run`) queued at that moment. Nothing is rewritten as pages arrive, so
// a report may end its pages one at a time and still read "of M" with the M
// known only at its end.
//
// A queue belongs to the report's thread; a front end that shows it is
// handed a copy through a blocking request, while that thread waits.

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "runtime/report/page_image.h"
#include "runtime/report/print_sink.h"
#include "runtime/report/stored_page.h"

namespace brenvik::runtime::report {

// A page as read from a queue: whole, its page counts written.
using SharedPage = std::shared_ptr<const PageImage>;

class PageQueue {
 public:
  PageQueue() = default;
  // A queue of these pages, in order (a null entry is left out).
  explicit PageQueue(const std::vector<SharedPage>& pages);

  void append(const PageImage& page);
  void append(const SharedPage& page);
  // The page at `index` of `from`, shared, its page counts as `from` counts
  // them now (a print job holding the pages of several copies counts each
  // copy's pages on their own).
  void append_from(const PageQueue& from, std::size_t index);
  std::size_t size() const { return pages_.size(); }
  bool empty() const { return pages_.empty(); }
  void clear();

  // The page at `index`, whole (std::out_of_range past the end).
  PageImage page(std::size_t index) const;
  SharedPage at(std::size_t index) const { return std::make_shared<const PageImage>(page(index)); }
  SharedPage operator[](std::size_t index) const { return at(index); }

  // Reads the pages in order, each made whole as it is reached.
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = SharedPage;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = SharedPage;
    const_iterator(const PageQueue* queue, std::size_t index) : queue_(queue), index_(index) {}
    SharedPage operator*() const { return queue_->at(index_); }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const PageQueue* queue_;
    std::size_t index_;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, pages_.size()}; }

 private:
  struct Entry {
    SharedStoredPage page;
    std::size_t run;     // its numbering run, an index into run_pages_
    int fixed_count = 0;  // when not 0, its page count, fixed when it was taken from another queue
  };
  std::vector<Entry> pages_;
  std::vector<int> run_pages_;  // pages queued in each numbering run
  int last_run_ = 0;
};

// Prints the queue as one job. A sink that makes no copies of its own is
// given `copies` sets of the pages, collated (1, 2, 3, 1, 2, 3) or not
// (1, 1, 2, 2, 3, 3) as asked; one that does is given each page once. On a
// failure the job is aborted and the failure answered.
[[nodiscard]] SinkStatus print_pages(const PageQueue& queue, PrintSink& sink, const JobOptions& options);

}  // namespace brenvik::runtime::report
