// Entries of a page read from the file borrow one shared buffer, and entries
// inserted later live in the page's arena: copies and moves must own their
// bytes, and a page that takes entries from another (splits) must keep that
// memory alive after the other page is gone. AddressSanitizer turns a broken lifetime into a failure.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/page_image.h"
#include "drivers/table/store/page_tree.h"
#include "engine_fault_capture.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

PageEntry entry_n(std::uint32_t n, std::size_t data) {
  return PageEntry::from_parts(record_key(5, n), Bytes(data, static_cast<std::uint8_t>(n)));
}

// Entries 1..count (data lengths vary, so lengths and shared prefixes vary),
// encoded and decoded as the file would give them.
TablePage decoded_leaf(std::uint32_t count, std::vector<PageEntry>* originals = nullptr) {
  TablePage page;
  for (std::uint32_t i = 1; i <= count; ++i) page.entries.push_back(entry_n(i, i % 7 * 3));
  page.size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, page.entries));
  if (originals) *originals = page.entries;
  const PageImage image = encode_page(page, 3);
  return decode_page(image.bytes);
}

std::vector<PageEntry> entries_of(const PageTree& page) {
  std::vector<PageEntry> out;
  for (const TreeEntry* e = page.first(); e; e = e->next()) out.push_back(e->entry());
  return out;
}

TEST(DecodedPageLifetime, DecodedEntriesBorrowAndEveryCopyOwns) {
  std::vector<PageEntry> originals;
  // On the heap, so the page can be freed while what was taken from it lives on.
  auto page = std::make_unique<TablePage>(decoded_leaf(40, &originals));
  ASSERT_EQ(page->entries.size(), originals.size());
  for (const PageEntry& e : page->entries) EXPECT_TRUE(e.borrowed());

  // Every way an entry leaves the decoded page, then the page is freed.
  struct Case {
    const char* name;
    PageEntry (*take)(PageEntry& from);
  };
  const std::vector<Case> cases = {
      {"copy", [](PageEntry& from) { return PageEntry(from); }},
      {"move", [](PageEntry& from) { return PageEntry(std::move(from)); }},
      {"copy assign", [](PageEntry& from) { PageEntry to; to = from; return to; }},
      {"move assign", [](PageEntry& from) { PageEntry to; to = std::move(from); return to; }},
  };
  std::vector<PageEntry> taken;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    taken.push_back(cases[i].take(page->entries[i]));
    EXPECT_FALSE(taken.back().borrowed()) << cases[i].name;
  }
  page.reset();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(taken[i], originals[i]) << cases[i].name;
    EXPECT_EQ(taken[i].key_length(), originals[i].key_length()) << cases[i].name;
  }
}

TEST(DecodedPageLifetime, BorrowRefusesWhatFromBytesRefuses) {
  const Bytes big(kMaxEntryLength + 1, 0x41);
  PageEntry e;
  EXPECT_EQ(fault_status([&] { e.borrow(big, 4); }), status::kEntryTooLong);
  const Bytes small{1, 2, 3};
  EXPECT_THROW(e.borrow(small, 4), std::invalid_argument);
  // A refused borrow leaves the entry as it was.
  EXPECT_EQ(e, PageEntry{});
  e.borrow(small, 3);
  EXPECT_EQ(e, PageEntry::from_parts(small));
}

// A page read from the file, the way the cache builds it, changed in one of
// the ways that move or free entries; then the original page is destroyed and
// the survivors must still hold every entry.
TEST(DecodedPageLifetime, NodesSurviveTheirFirstPage) {
  struct Case {
    const char* name;
    void (*change)(PageTree& page, PageTree& other);
    bool other_survives;  // else the first page survives and `other` goes
  };
  const std::vector<Case> cases = {
      {"split at root", [](PageTree& page, PageTree& other) { page.split_in_half(other); }, true},
      {"take all", [](PageTree& page, PageTree& other) { page.take_all(other); }, true},
      {"insert, then split",
       [](PageTree& page, PageTree& other) {
         page.insert(entry_n(1000, 9));
         page.split_in_half(other);
       },
       true},
      {"split, first keeps its half", [](PageTree& page, PageTree& other) { page.split_in_half(other); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PageEntry> originals;
    const TablePage decoded = decoded_leaf(60, &originals);
    auto page = std::make_unique<PageTree>(3, decoded);
    auto other = std::make_unique<PageTree>(-1);
    const std::vector<PageEntry> before = entries_of(*page);
    ASSERT_EQ(before, originals);
    c.change(*page, *other);
    std::vector<PageEntry> expected = entries_of(*page);
    const std::vector<PageEntry> moved = entries_of(*other);
    std::unique_ptr<PageTree>& survivor = c.other_survives ? other : page;
    if (c.other_survives) {
      page.reset();
      expected = moved;
    } else {
      other.reset();
    }
    EXPECT_EQ(entries_of(*survivor), expected);
    EXPECT_EQ(survivor->validate(), "");
    // The survivor still changes normally: removing an entry it got from the
    // other page answers an entry that outlives both.
    ASSERT_FALSE(survivor->empty());
    const PageEntry first = survivor->first()->entry();
    const PageEntry removed = survivor->remove(first.key());
    survivor.reset();
    EXPECT_EQ(removed, first);
    EXPECT_FALSE(removed.borrowed());
  }
}

TEST(DecodedPageLifetime, MixedPageFreesEveryNode) {
  // Entries read from the file and entries inserted later, some of each
  // removed: freeing the page must free the arena (the leak check sees it)
  // and leave the answers of removals intact.
  const TablePage decoded = decoded_leaf(30);
  std::vector<PageEntry> removed;
  {
    PageTree page(3, decoded);
    for (std::uint32_t n = 100; n < 110; ++n) page.insert(entry_n(n, n % 5));
    removed.push_back(page.remove(record_key(5, 101)));  // inserted
    removed.push_back(page.remove(record_key(5, 7)));    // read from the file
    PageEntry replacement = entry_n(8, 50);
    ASSERT_TRUE(page.replace_bytes(replacement));        // a read entry gets arena bytes
    EXPECT_EQ(page.find(record_key(5, 8))->entry(), replacement);
    EXPECT_EQ(page.count(), 38u);
    EXPECT_EQ(page.validate(), "");
  }
  EXPECT_EQ(removed[0], entry_n(101, 101 % 5));
  EXPECT_EQ(removed[1], entry_n(7, 7 % 7 * 3));
}

}  // namespace
}  // namespace brenvik::table
