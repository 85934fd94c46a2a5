#pragma once
// A page as the page queue keeps it until it is previewed and printed: its
// display list written out compactly (places as small differences, fonts
// and colours as entries of the page's own tables, texts as their bytes) and
// deflated. A listing page of some nine hundred texts and boxes keeps in a
// few KB instead of the near 100 KB of its PageImage, so a report of
// thousands of pages previews and prints in bounded memory.
//
// image() gives back the page exactly as it was stored, its page-count
// texts still pending (the queue writes them, see page_queue.h).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/report/page_image.h"

namespace brenvik::runtime::report {

class StoredPage {
 public:
  explicit StoredPage(const PageImage& page);

  PageImage image() const;

  int run() const { return run_; }
  // The bytes the page takes here (its compressed list and this object).
  std::size_t stored_bytes() const { return sizeof(*this) + bytes_.capacity(); }

 private:
  std::vector<std::uint8_t> bytes_;  // deflated
  std::uint32_t raw_size_ = 0;        // the list's size before deflating
  int run_ = 0;
};

using SharedStoredPage = std::shared_ptr<const StoredPage>;

}  // namespace brenvik::runtime::report
