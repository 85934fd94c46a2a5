// The in-page entry array: ordering, removal in every order, the split rule,
// the byte arena's bookkeeping and the exact size estimate.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <set>

#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/page_tree.h"
#include "engine_fault_capture.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// Entry n carries record_key(5, n) and data bytes that each equal the low byte of n. The key is
// nine bytes long: n lies big-endian in bytes 5 to 8, which is where numbers() reads it back.
PageEntry entry_n(std::uint32_t n, std::size_t data = 0) {
  return PageEntry::from_parts(record_key(5, n), Bytes(data, static_cast<std::uint8_t>(n)));
}

std::vector<std::uint32_t> numbers(const PageTree& page) {
  std::vector<std::uint32_t> out;
  for (const TreeEntry* e = page.first(); e; e = e->next()) out.push_back(load_be32(e->key(), 5));
  return out;
}

// The entries are pushed in ascending key order with i data bytes each, so entry 0 has none.
// Nothing updates the estimate of a plain TablePage, so it is computed here for level 0; the
// round-trip test compares it.
TablePage leaf_of(std::uint32_t count) {
  TablePage page;
  for (std::uint32_t i = 0; i < count; ++i) page.entries.push_back(entry_n(i, i));
  page.size_estimate = static_cast<std::uint32_t>(page_size_estimate(0, page.entries));
  return page;
}

// The set holds just the numbers, and the data length follows from the number (n % 40), so the
// model can rebuild each stored entry for comparison.
TEST(PageTree, RandomInsertAndRemoveMatchAnOrderedSet) {
  std::mt19937 rng(7001);
  PageTree page(-1);
  std::set<std::uint32_t> model;
  for (int step = 0; step < 3000; ++step) {
    // With only 500 numbers over 3000 steps, inserts of a present number and removals of an absent
    // one both come up often. The fixed seed makes a failing step repeatable.
    std::uint32_t n = rng() % 500;
    if (rng() % 3 != 0) {
      if (model.count(n)) {
        // The refused entry has no data. If it replaced the stored one, a later removal would
        // return the wrong length wherever n % 40 is not 0.
        EXPECT_EQ(fault_status([&] { page.insert(entry_n(n)); }), status::kDuplicateKey);
      } else {
        page.insert(entry_n(n, n % 40));
        model.insert(n);
      }
    } else if (model.count(n)) {
      PageEntry out = page.remove(record_key(5, n));
      EXPECT_EQ(out, entry_n(n, n % 40));
      model.erase(n);
    } else {
      EXPECT_EQ(fault_status([&] { page.remove(record_key(5, n)); }), status::kEntryNotFound);
    }
    // validate() answers an empty text for a sound tree. Checking after each step, with an
    // assertion that ends the test, names the step that broke the balance rather than a later
    // symptom.
    ASSERT_EQ(page.validate(), "") << "step " << step;
    ASSERT_EQ(page.count(), model.size());
  }
  EXPECT_EQ(numbers(page), std::vector<std::uint32_t>(model.begin(), model.end()));
  std::size_t expected = kPageHeaderSize;
  for (std::uint32_t n : model) expected += entry_n(n, n % 40).total_length() + 5;
  EXPECT_EQ(page.size_estimate(), expected);
}

TEST(PageTree, SearchesAnswerTheirNeighbours) {
  PageTree page(-1);
  for (std::uint32_t n : {10u, 20u, 30u}) page.insert(entry_n(n));
  struct Case {
    std::uint32_t probe;
    int not_greater, less, greater, exact;  // -1: none
  };
  // The probes lie below, on, between and above the entries. For 15 the neighbours are 10 and 20
  // with no exact hit; for 10, find_not_greater answers 10 itself while find_less finds nothing.
  const std::vector<Case> cases = {
      {5, -1, -1, 10, -1}, {10, 10, -1, 20, 10}, {15, 10, 10, 20, -1}, {30, 30, 20, -1, 30}, {35, 30, 30, -1, -1},
  };
  auto num = [](const TreeEntry* e) { return e ? static_cast<int>(load_be32(e->key(), 5)) : -1; };
  for (const Case& c : cases) {
    Bytes key = record_key(5, c.probe);
    EXPECT_EQ(num(page.find_not_greater(key)), c.not_greater) << c.probe;
    EXPECT_EQ(num(page.find_less(key)), c.less) << c.probe;
    EXPECT_EQ(num(page.find_greater(key)), c.greater) << c.probe;
    EXPECT_EQ(num(page.find(key)), c.exact) << c.probe;
  }
}

TEST(PageTree, KeysAroundTheEighthByteSortAsTheirBytes) {
  // Searches compare the first eight bytes as a number before the rest:
  // short keys, zero bytes that look like padding, and keys that differ only
  // at or past the eighth byte must still sort as unsigned bytes.
  const std::vector<std::string> texts = {
      std::string(),          std::string(1, '\0'),   std::string(2, '\0'),    "A",
      std::string("A\0", 2), std::string("A\0\0\0\0\0\0\0", 8), std::string("A\0\0\0\0\0\0\0\0", 9),
      "AB",                  "ABCDEFG",             "ABCDEFGH",             std::string("ABCDEFGH\0", 9),
      "ABCDEFGHI",           "ABCDEFGI",            "ABCDEFGHIJKLMNOP",     "ABCDEFGHIJKLMNOQ",
      "\x80",                "\xff\xff\xff\xff\xff\xff\xff\xff", "\xff\xff\xff\xff\xff\xff\xff\xff\x01"};
  std::vector<Bytes> keys;
  for (const std::string& t : texts) keys.emplace_back(t.begin(), t.end());
  std::vector<Bytes> sorted = keys;
  std::sort(sorted.begin(), sorted.end(), [](const Bytes& a, const Bytes& b) { return compare_keys(a, b) < 0; });
  std::mt19937 rng(31);
  for (int round = 0; round < 5; ++round) {
    std::vector<Bytes> order = keys;
    std::shuffle(order.begin(), order.end(), rng);
    PageTree page(1);
    for (const Bytes& k : order) page.insert(PageEntry::from_parts(k));
    ASSERT_EQ(page.validate(), "");
    std::vector<Bytes> seen;
    for (const TreeEntry* e = page.first(); e; e = e->next()) seen.emplace_back(e->key().begin(), e->key().end());
    ASSERT_EQ(seen, sorted);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
      const TreeEntry* found = page.find(sorted[i]);
      ASSERT_NE(found, nullptr) << i;
      EXPECT_EQ(Bytes(found->key().begin(), found->key().end()), sorted[i]);
      const TreeEntry* less = page.find_less(sorted[i]);
      const TreeEntry* greater = page.find_greater(sorted[i]);
      EXPECT_EQ(less == nullptr, i == 0) << i;
      if (less) {
        EXPECT_EQ(Bytes(less->key().begin(), less->key().end()), sorted[i - 1]) << i;
      }
      EXPECT_EQ(greater == nullptr, i + 1 == sorted.size()) << i;
      if (greater) {
        EXPECT_EQ(Bytes(greater->key().begin(), greater->key().end()), sorted[i + 1]) << i;
      }
    }
  }
}

TEST(PageTree, RemovalInEveryShapeKeepsTheRest) {
  // Each removal order takes entries from the front, the back, the middle
  // outwards and alternating sides.
  const std::vector<std::vector<std::uint32_t>> orders = {
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
      {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
      {7, 3, 11, 1, 5, 9, 13, 0, 2, 4, 6, 8, 10, 12, 14},
      {6, 8, 7, 5, 9, 4, 10, 3, 11, 2, 12, 1, 13, 0, 14},
  };
  for (const auto& order : orders) {
    // The same 15 entries are built by decoding and by single inserts, because the two ways can
    // leave differently shaped trees.
    for (int built_by_decode = 0; built_by_decode < 2; ++built_by_decode) {
      std::unique_ptr<PageTree> page;
      if (built_by_decode) {
        page = std::make_unique<PageTree>(3, leaf_of(15));
      } else {
        page = std::make_unique<PageTree>(3, 0);
        for (std::uint32_t i = 0; i < 15; ++i) page->insert(entry_n(i, i));
      }
      std::set<std::uint32_t> left;
      for (std::uint32_t i = 0; i < 15; ++i) left.insert(i);
      for (std::uint32_t n : order) {
        // The node is looked up afresh for every removal, so no node pointer is held across a
        // change of the tree.
        const TreeEntry* e = page->find(record_key(5, n));
        ASSERT_NE(e, nullptr);
        page->remove_node(*e);
        left.erase(n);
        ASSERT_EQ(page->validate(), "") << "removing " << n;
        ASSERT_EQ(numbers(*page), std::vector<std::uint32_t>(left.begin(), left.end()));
      }
      EXPECT_TRUE(page->empty());
      EXPECT_EQ(page->size_estimate(), kPageHeaderSize);
    }
  }
}

TEST(PageTree, RemovingAnEntryOfAnotherPageRaises300) {
  PageTree a(1), b(2);
  a.insert(entry_n(1));
  a.insert(entry_n(2));
  b.insert(entry_n(1));
  // Both pages hold an entry with this key, so finding an equal key in page a is not enough: the
  // node itself must belong to the tree.
  const TreeEntry* foreign = b.find(record_key(5, 1));
  EXPECT_EQ(fault_status([&] { a.remove_node(*foreign); }), status::kEntryNotInTree);
  EXPECT_EQ(a.count(), 2u);
  EXPECT_EQ(b.count(), 1u);
}

TEST(PageTree, DuplicateInsertChangesNothing) {
  PageTree page(1);
  for (std::uint32_t n = 0; n < 9; ++n) page.insert(entry_n(n));
  std::size_t before = page.size_estimate();
  // The duplicate brings 30 data bytes, so an estimate raised before the key is refused would show
  // in the next check.
  EXPECT_EQ(fault_status([&] { page.insert(entry_n(4, 30)); }), status::kDuplicateKey);
  EXPECT_EQ(page.size_estimate(), before);
  EXPECT_EQ(page.count(), 9u);
  EXPECT_EQ(page.validate(), "");
}

TEST(PageTree, EstimateCountsFiveOnLeavesAndNineOnInteriorPages) {
  PageTree leaf(1, 0), interior(2, 1);
  leaf.insert(entry_n(1, 100));
  interior.insert(entry_n(1).key_only(), 7);
  // Header 13, key 9, data 100 and 5 for the entry give 127. The interior entry has no data and
  // costs 9, giving 31.
  EXPECT_EQ(leaf.size_estimate(), 13u + 9 + 100 + 5);
  EXPECT_EQ(interior.size_estimate(), 13u + 9 + 9);
  EXPECT_EQ(interior.first()->child(), 7);
}

TEST(PageTree, DecodedPageSplitsAtItsMiddleEntry) {
  // The page keeps the first n/2 entries, the new page takes the rest.
  struct Case {
    std::uint32_t count;
    std::vector<std::uint32_t> kept, moved;
  };
  const std::vector<Case> cases = {
      {2, {0}, {1}},
      {4, {0, 1}, {2, 3}},
      {5, {0, 1}, {2, 3, 4}},
      {6, {0, 1, 2}, {3, 4, 5}},
      {7, {0, 1, 2}, {3, 4, 5, 6}},
  };
  for (const Case& c : cases) {
    PageTree page(1, leaf_of(c.count));
    PageTree right(2, 0);
    page.split_in_half(right);
    EXPECT_EQ(numbers(page), c.kept) << c.count;
    EXPECT_EQ(numbers(right), c.moved) << c.count;
    EXPECT_EQ(page.validate(), "");
    EXPECT_EQ(right.validate(), "");
  }
}

TEST(PageTree, RewritingEntriesKeepsTheArenaBounded) {
  // A record rewritten over and over in a page that stays cached: each new
  // image goes to the arena, and the old ones must not pile up.
  PageTree page(1, leaf_of(20));
  for (std::uint32_t n = 100; n < 120; ++n) page.insert(entry_n(n, 300));
  for (std::uint32_t round = 0; round < 3000; ++round) {
    const std::uint32_t n = round % 2 == 0 ? 5 : 110;
    const PageEntry fresh = PageEntry::from_parts(record_key(5, n), Bytes(600 + round % 7, static_cast<std::uint8_t>(round)));
    ASSERT_TRUE(page.replace_bytes(fresh));
    ASSERT_EQ(page.find(record_key(5, n))->entry(), fresh);
    if (round % 100 == 0) {
      ASSERT_EQ(page.validate(), "") << round;
    }
    // Live bytes are about 7 KB; 3000 rewrites would leave 1.8 MB behind.
    ASSERT_LT(page.arena_bytes(), 80000u) << round;
  }
  // The untouched entries kept their bytes through every rebuild.
  for (std::uint32_t n = 100; n < 120; ++n) {
    if (n != 110) {
      EXPECT_EQ(page.find(record_key(5, n))->entry(), entry_n(n, 300)) << n;
    }
  }
  for (std::uint32_t n = 0; n < 20; ++n) {
    if (n != 5) {
      EXPECT_EQ(page.find(record_key(5, n))->entry(), entry_n(n, n)) << n;
    }
  }
  EXPECT_EQ(page.validate(), "");
}

TEST(PageTree, ToTablePageRoundTripsThroughTheImage) {
  TablePage source = leaf_of(30);
  // Encoding and decoding first means the tree is built from page bytes, as after a disk read, and
  // not from the source's own entries.
  PageTree page(4, decode_page(encode_page(source, 4).bytes));
  TablePage back = page.to_table_page();
  EXPECT_EQ(back.entries, source.entries);
  EXPECT_EQ(back.size_estimate, source.size_estimate);
  EXPECT_EQ(page.validate(), "");
  // The borrowing form, which the commit encodes, gives the same page and
  // the same image.
  const TablePage borrowed = page.borrowed_table_page();
  EXPECT_EQ(borrowed.entries, source.entries);
  EXPECT_EQ(borrowed.size_estimate, source.size_estimate);
  EXPECT_EQ(encode_page(borrowed, 4).bytes, encode_page(back, 4).bytes);
  for (const PageEntry& e : borrowed.entries) EXPECT_TRUE(e.borrowed());
}

}  // namespace
}  // namespace brenvik::table
