#include "drivers/table/page_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace brenvik::table {
namespace {

std::vector<PageNumber> numbers(const std::vector<CachedPage*>& pages) {
  std::vector<PageNumber> out;
  for (const CachedPage* p : pages) out.push_back(p->number);
  return out;
}

// Adds pages 0 .. count-1, then touches them round-robin for `rounds` rounds
// (skipping `idle`, which is left alone).
void fill(PageCache& cache, int count, int rounds, PageNumber idle = -1) {
  for (int i = 0; i < count; ++i) cache.add(i);
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < count; ++i) {
      if (i != idle) cache.touch(*cache.find(i));
    }
  }
}

TEST(PageCache, FindsPagesAcrossChainsAndRenumbers) {
  PageCache cache;
  // 3, 103 and the temporary -97 share a chain (as unsigned 32-bit numbers
  // modulo 100, -97 is 4294967199 % 100 = 99: a different one).
  for (PageNumber n : {3, 103, 203, -97, -1}) cache.add(n);
  for (PageNumber n : {3, 103, 203, -97, -1}) ASSERT_NE(cache.find(n), nullptr) << n;
  EXPECT_EQ(cache.find(303), nullptr);
  EXPECT_THROW(cache.add(103), std::logic_error);

  CachedPage& page = *cache.find(-1);
  page.tree = std::make_unique<PageTree>(-1);
  cache.renumber(page, 7);
  EXPECT_EQ(cache.find(-1), nullptr);
  EXPECT_EQ(cache.find(7), &page);
  EXPECT_EQ(page.tree->number(), 7) << "the tree follows its page";
  EXPECT_THROW(cache.renumber(page, 3), std::logic_error);

  cache.remove(*cache.find(103));
  EXPECT_EQ(cache.find(103), nullptr);
  EXPECT_NE(cache.find(203), nullptr);
  EXPECT_EQ(cache.size(), 4u);
}

TEST(PageCache, RingsKeepUseOrderAndDirtyOrder) {
  PageCache cache;
  fill(cache, 4, 0);
  cache.touch(*cache.find(1));
  EXPECT_EQ(numbers(cache.clean_pages()), (std::vector<PageNumber>{0, 2, 3, 1}));

  cache.mark_dirty(*cache.find(3));
  cache.mark_dirty(*cache.find(0));
  cache.mark_dirty(*cache.find(3));  // already dirty: keeps its place
  EXPECT_EQ(numbers(cache.dirty_pages()), (std::vector<PageNumber>{3, 0}));
  EXPECT_EQ(numbers(cache.clean_pages()), (std::vector<PageNumber>{2, 1}));
  EXPECT_EQ(cache.clean_count(), 2u);
  EXPECT_EQ(cache.dirty_count(), 2u);

  cache.touch(*cache.find(3));  // a dirty page stays in the dirty order
  EXPECT_EQ(numbers(cache.dirty_pages()), (std::vector<PageNumber>{3, 0}));

  // Walking the dirty ring meets pages that become dirty during the walk.
  std::vector<PageNumber> walked;
  for (CachedPage* p = cache.first_dirty(); p != nullptr; p = cache.next_dirty(*p)) {
    walked.push_back(p->number);
    if (p->number == 0) cache.mark_dirty(*cache.find(2));
  }
  EXPECT_EQ(walked, (std::vector<PageNumber>{3, 0, 2}));

  cache.remove(*cache.find(0));
  EXPECT_EQ(cache.dirty_count(), 2u);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.first_dirty(), nullptr);
}

TEST(PageCache, TrimFollowsTheIdleRuleBetweenFloorAndCeiling) {
  struct Case {
    const char* what;
    int pages;
    int rounds;
    PageNumber idle;      // a page never touched after it was added
    std::size_t left;     // clean pages after trimming
    bool idle_evicted;
  };
  const std::vector<Case> cases{
      // Below the floor nothing goes, however idle.
      {"19 pages", 19, 50, 0, 19, false},
      // In use round-robin: each page's idle time is far below four times
      // its share of the age, so nothing goes.
      {"30 busy pages", 30, 20, -1, 30, false},
      // One page left idle while the others are used: it goes, the busy
      // ones stay.
      {"30 pages, one idle", 30, 20, 5, 29, true},
      // At the ceiling the least recently used page always goes, then the
      // rule holds again.
      {"120 busy pages", 120, 20, -1, 99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageCache cache;
    fill(cache, c.pages, c.rounds, c.idle);
    cache.trim();
    EXPECT_EQ(cache.clean_count(), c.left);
    if (c.idle >= 0) {
      EXPECT_EQ(cache.find(c.idle) == nullptr, c.idle_evicted);
    }
  }
}

TEST(PageCache, TrimNeverGoesBelowTheFloorNorEvictsDirtyPages) {
  PageCache cache;
  fill(cache, 150, 0);
  for (PageNumber n = 0; n < 40; ++n) cache.mark_dirty(*cache.find(n));
  // Make every clean page look long idle: the clock runs on one page.
  for (int i = 0; i < 10000; ++i) cache.touch(*cache.find(149));
  cache.trim();
  EXPECT_EQ(cache.clean_count(), PageCache::kTrimFloor - 1) << "the loop stops once fewer than 20 are left";
  EXPECT_EQ(cache.dirty_count(), 40u);
  for (PageNumber n = 0; n < 40; ++n) EXPECT_NE(cache.find(n), nullptr) << "dirty page " << n;
  EXPECT_NE(cache.find(149), nullptr) << "the most recently used page stays";
}

}  // namespace
}  // namespace brenvik::table
