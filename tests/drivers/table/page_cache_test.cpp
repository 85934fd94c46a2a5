#include "drivers/table/store/page_cache.h"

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
  // With 0 rounds the pages are just added, and their use order is 0 .. count-1.
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < count; ++i) {
      if (i != idle) cache.touch(*cache.find(i));
    }
  }
}

TEST(PageCache, FindsPagesByNumberAndRenumbers) {
  PageCache cache;
  // Block numbers and temporary (negative) numbers alike.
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

  // A page that moves between blocks leaves its old number free, and may move
  // back; a number far past any small file's blocks is found as well.
  constexpr PageNumber kFar = (PageNumber{1} << 22) + 5;
  cache.renumber(page, 9);
  EXPECT_EQ(cache.find(7), nullptr);
  EXPECT_EQ(cache.find(9), &page);
  cache.renumber(page, kFar);
  EXPECT_EQ(cache.find(9), nullptr);
  EXPECT_EQ(cache.find(kFar), &page);
  EXPECT_EQ(cache.find(kFar - 1), nullptr);
  cache.renumber(page, 7);
  EXPECT_EQ(cache.find(kFar), nullptr);
  EXPECT_EQ(cache.find(7), &page);
  CachedPage& again = cache.add(103);
  EXPECT_EQ(cache.find(103), &again) << "a removed number takes a new page";
  cache.add(5000);
  EXPECT_EQ(cache.find(7), &page) << "growing the index keeps what it held";
  EXPECT_EQ(cache.find(3)->number, 3);
  cache.clear();
  for (PageNumber n : std::initializer_list<PageNumber>{3, 7, 103, 203, 5000, -97, kFar}) EXPECT_EQ(cache.find(n), nullptr) << n;
}

TEST(PageCache, RingsKeepUseOrderAndDirtyOrder) {
  PageCache cache;
  fill(cache, 4, 0);
  cache.touch(*cache.find(1));
  // Page 1 moves to the young end: 0, 1, 2, 3 becomes 0, 2, 3, 1.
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
    // Page 2 joins the end of the ring while page 0 is the current one, so the next_dirty call
    // after this finds it.
    if (p->number == 0) cache.mark_dirty(*cache.find(2));
  }
  EXPECT_EQ(walked, (std::vector<PageNumber>{3, 0, 2}));

  cache.remove(*cache.find(0));
  EXPECT_EQ(cache.dirty_count(), 2u);
  cache.clear();
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(cache.first_dirty(), nullptr);
}

// Pages 0 .. count-1, each charged `bytes`, added in order (so page 0 is the
// least recently used).
void fill_charged(PageCache& cache, int count, std::size_t bytes) {
  for (int i = 0; i < count; ++i) cache.charge(cache.add(i), bytes);
}

TEST(PageCache, TrimEvictsLeastRecentlyUsedCleanPagesDownToTheBudget) {
  struct Case {
    const char* what;
    std::size_t budget;
    int pages;
    std::vector<PageNumber> touched;  // after adding, in this order
    std::vector<PageNumber> left;     // clean pages after trimming, LRU first
  };
  // Trim takes pages from the old end until the clean bytes fit. Five pages of 100 against 300
  // lose two, 0 and 1; after touching 0 and 1 the order is 2, 3, 4, 0, 1, so 2 and 3 go.
  const std::vector<Case> cases{
      {"within the budget nothing goes", 1000, 10, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"exactly at the budget nothing goes", 500, 5, {}, {0, 1, 2, 3, 4}},
      {"over it the oldest go first", 300, 5, {}, {2, 3, 4}},
      {"a touch makes a page young again", 300, 5, {0, 1}, {4, 0, 1}},
      {"a budget of 0 keeps no clean page", 0, 5, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PageCache cache;
    cache.set_budget(c.budget);
    fill_charged(cache, c.pages, 100);
    for (PageNumber n : c.touched) cache.touch(*cache.find(n));
    EXPECT_EQ(cache.trim(), static_cast<std::size_t>(c.pages) - c.left.size());
    EXPECT_EQ(numbers(cache.clean_pages()), c.left);
    EXPECT_EQ(cache.clean_bytes(), 100 * c.left.size());
  }
}

TEST(PageCache, OnlyCleanPagesCountAgainstTheBudgetAndTrimLeavesDirtyOnes) {
  PageCache cache;
  EXPECT_EQ(cache.budget(), PageCache::kDefaultBudget);
  cache.set_budget(250);
  fill_charged(cache, 10, 100);
  // Charging past the budget evicts nothing by itself; 1000 bytes stand against 250 until trim.
  EXPECT_EQ(cache.clean_bytes(), 1000u);
  for (PageNumber n = 0; n < 4; ++n) cache.mark_dirty(*cache.find(n));
  EXPECT_EQ(cache.clean_bytes(), 600u) << "a dirty page is not the budget's";
  cache.charge(*cache.find(0), 5000);  // a dirty page grows: still not counted
  EXPECT_EQ(cache.clean_bytes(), 600u);
  // A new charge replaces the old one: 600 - 100 + 50 = 550.
  cache.charge(*cache.find(9), 50);  // a clean one is counted anew
  EXPECT_EQ(cache.clean_bytes(), 550u);
  // The clean pages 4 to 8 hold 100 each and 9 holds 50. Dropping 4, 5 and 6 takes 550 to 250,
  // which equals the budget, so trim stops.
  cache.trim();
  EXPECT_EQ(cache.dirty_count(), 4u);
  for (PageNumber n = 0; n < 4; ++n) EXPECT_NE(cache.find(n), nullptr) << "dirty page " << n;
  EXPECT_EQ(numbers(cache.clean_pages()), (std::vector<PageNumber>{7, 8, 9}));
  EXPECT_EQ(cache.clean_bytes(), 250u);
  cache.remove(*cache.find(8));
  EXPECT_EQ(cache.clean_bytes(), 150u);
  cache.clear();
  EXPECT_EQ(cache.clean_bytes(), 0u);
}

TEST(PageCache, ADecodedPageIsChargedByItsEntries) {
  PageTree small(1);
  PageTree large(2);
  // 50 distinct one-byte keys with 40 data bytes each: the data alone is 2000 bytes, and the
  // strict comparison below also needs keys or overhead to count.
  for (std::uint8_t i = 1; i <= 50; ++i) large.insert(PageEntry::from_parts(Bytes{i}, Bytes(40, i)));
  EXPECT_GT(decoded_page_memory(large), decoded_page_memory(small) + 50 * 40);
}

}  // namespace
}  // namespace brenvik::table
