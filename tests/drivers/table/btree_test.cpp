// The page B-tree against an ordered map, under a well-behaved store and under
// one that evicts every clean page on each load and moves pages when one is
// freed. After the changes the tree's invariants hold, and the pages written
// out as a file pass the independent checker.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <random>

#include "bqtcheck/check_table_file.h"
#include "btree_invariants.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_keys.h"
#include "engine_fault_capture.h"
#include "memory_page_store.h"

namespace brenvik::table {
namespace {

using testing_support::check_tree;
using testing_support::fault_status;
using testing_support::MemoryPageStore;

constexpr std::size_t kLargestFittingEntry = kSplitEstimate - kPageHeaderSize - kLeafEntryOverhead;  // 15076

// Odd numbers give 9-byte record keys, even ones key entries of 6 to 305
// bytes, so keys of many lengths (and prefixes of each other) meet.
Bytes key_for(std::uint32_t n) {
  if (n % 2) return record_key(9, n);
  Bytes value(1 + n % 300, static_cast<std::uint8_t>('a' + n % 3));
  return key_entry_key(9, 2, value, n);
}

PageEntry keyed(std::uint32_t n, std::size_t data_size, std::uint8_t fill = 0) {
  Bytes data(data_size);
  for (std::size_t i = 0; i < data_size; ++i) data[i] = static_cast<std::uint8_t>(fill + (i % 7 == 0 ? i : 0));
  return PageEntry::from_parts(key_for(n), data);
}

PageEntry record(std::uint32_t n, std::size_t data_size, std::uint8_t fill = 0) {
  Bytes data(data_size);
  for (std::size_t i = 0; i < data_size; ++i) data[i] = static_cast<std::uint8_t>(fill + (i % 7 == 0 ? i : 0));
  return PageEntry::from_parts(record_key(9, n), data);
}

std::string checker_text(const Bytes& file) {
  std::string s;
  for (const auto& p : bqtcheck::check_table_bytes(file)) s += bqtcheck::format_problem("file", p) + "\n";
  return s;
}

// Leaf entries after the LowEntry, as a map from key to whole entry.
std::map<Bytes, PageEntry> contents(MemoryPageStore& store) {
  std::map<Bytes, PageEntry> out;
  auto report = check_tree(store);
  for (std::size_t i = 1; i < report.entries.size(); ++i)
    out.emplace(Bytes(report.entries[i].key().begin(), report.entries[i].key().end()), report.entries[i]);
  return out;
}

struct StoreCase {
  MemoryPageStore::Options options;
  int steps;
  int commit_every;  // pages are clean and placed only after a commit
};

void PrintTo(const StoreCase& c, std::ostream* os) {
  *os << (c.options.evict_clean_on_load ? "evicting" : "keeping") << " store, " << c.steps << " steps";
}

class BTreeAgainstModel : public ::testing::TestWithParam<StoreCase> {};

TEST_P(BTreeAgainstModel, RandomChangesKeepTheTreeSoundAndTheCheckerQuiet) {
  MemoryPageStore store(GetParam().options);
  const int steps = GetParam().steps;
  const int commit_every = GetParam().commit_every;
  BTree tree(store);
  std::map<Bytes, PageEntry> model;
  std::mt19937 rng(4242);
  auto random_size = [&](std::size_t key_size) -> std::size_t {
    switch (rng() % 10) {
      case 0: return kLargestFittingEntry - key_size - rng() % 200;  // near the largest
      case 1: return 1000 + rng() % 4000;
      case 2: return 0;
      default: return rng() % 300;
    }
  };
  for (int step = 0; step < steps; ++step) {
    std::uint32_t n = rng() % 1500;
    Bytes key = key_for(n);
    int op = static_cast<int>(rng() % 10);
    if (op < 5) {
      PageEntry e = keyed(n, random_size(key.size()), static_cast<std::uint8_t>(step));
      if (model.count(key)) {
        ASSERT_EQ(fault_status([&] { tree.insert_entry(e); }), status::kDuplicateKey);
      } else {
        tree.insert_entry(e);
        model.emplace(key, e);
      }
    } else if (op < 8) {
      EXPECT_EQ(tree.delete_entry(key), model.erase(key) == 1);
    } else if (op < 9) {
      PageEntry e = keyed(n, random_size(key.size()), static_cast<std::uint8_t>(step + 1));
      bool had = model.count(key) != 0;
      ASSERT_EQ(tree.replace_entry(e), had);
      if (had) model.insert_or_assign(key, e);
    } else {
      const TreeEntry* found = tree.find_entry(key);
      ASSERT_EQ(found != nullptr, model.count(key) != 0);
      if (found) {
        EXPECT_EQ(found->entry(), model.at(key));
      }
      auto above = model.upper_bound(key);
      const TreeEntry* next = tree.find_next_entry(key);
      ASSERT_EQ(next != nullptr, above != model.end());
      if (next) {
        EXPECT_EQ(next->entry(), above->second);
      }
      auto below = model.lower_bound(key);
      const TreeEntry* prev = tree.find_prev_entry(key);
      ASSERT_EQ(prev != nullptr, below != model.begin());
      if (prev) {
        EXPECT_EQ(prev->entry(), std::prev(below)->second);
      }
    }
    if (step % 97 == 0 || step > steps - 20) {
      auto report = check_tree(store);
      ASSERT_EQ(report.problems, "") << "step " << step;
      ASSERT_EQ(contents(store), model) << "step " << step;
    }
    if (step % commit_every == commit_every - 1) {
      Bytes file = store.commit(/*drop=*/(step / commit_every) % 2 == 0);
      ASSERT_EQ(checker_text(file), "") << "step " << step;
    }
  }
  auto report = check_tree(store);
  EXPECT_GE(report.height, 2) << "the run should have grown a multi-level tree";
  EXPECT_FALSE(store.freed.empty()) << "the run should have emptied pages";
  if (GetParam().options.move_on_free) {
    EXPECT_GT(store.moves, 0u) << "freed pages should have pulled others into their places";
    EXPECT_GT(store.evictions, 1000u);
  }
  Bytes file = store.commit();
  EXPECT_EQ(checker_text(file), "");

  // Deleting everything leaves the LowEntry alone in the root, which keeps
  // its level.
  for (const auto& [key, e] : model) ASSERT_TRUE(tree.delete_entry(key));
  report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  ASSERT_EQ(report.entries.size(), 1u);
  EXPECT_TRUE(report.entries[0].key().empty());
  EXPECT_EQ(checker_text(store.commit()), "");
}

INSTANTIATE_TEST_SUITE_P(Stores, BTreeAgainstModel,
                         ::testing::Values(StoreCase{{false, false}, 4000, 1000}, StoreCase{{true, true}, 1200, 150}),
                         [](const auto& info) { return info.param.options.evict_clean_on_load ? "Hostile" : "Plain"; });

TEST(BTree, SequentialAndReverseLoadsStayBalanced) {
  for (int reverse = 0; reverse < 2; ++reverse) {
    MemoryPageStore store;
    BTree tree(store);
    const std::uint32_t count = 3000;
    for (std::uint32_t i = 0; i < count; ++i) tree.insert_entry(record(reverse ? count - i : i + 1, 40));
    auto report = check_tree(store);
    EXPECT_EQ(report.problems, "");
    EXPECT_EQ(report.entries.size(), count + 1);
    EXPECT_EQ(checker_text(store.commit()), "");
  }
}

// The split rule on a leaf holding the LowEntry (5 bytes) and `count` records.
TEST(BTree, SplitThresholds) {
  struct Case {
    const char* what;
    std::size_t count;
    std::size_t estimate;  // the leaf's estimate once all are in
    bool splits;
  };
  const std::vector<Case> cases = {
      {"4096 bytes, 21 entries", 20, 4096, false},
      {"4097 bytes, 21 entries", 20, 4097, true},
      {"4097 bytes, 20 entries", 19, 4097, false},
      {"15000 bytes, 5 entries", 4, 15000, false},
      {"15094 bytes, 2 entries", 1, 15094, false},
      {"15095 bytes, 3 entries", 2, 15095, true},
  };
  for (const Case& c : cases) {
    MemoryPageStore store;
    BTree tree(store);
    std::size_t room = c.estimate - kPageHeaderSize - kLeafEntryOverhead;  // minus the LowEntry
    for (std::size_t i = 0; i < c.count; ++i) {
      std::size_t share = room / (c.count - i);
      room -= share;
      tree.insert_entry(record(static_cast<std::uint32_t>(i + 1), share - kLeafEntryOverhead - 9));
    }
    auto report = check_tree(store);
    EXPECT_EQ(report.problems, "") << c.what;
    EXPECT_EQ(report.height, c.splits ? 1 : 0) << c.what;
    if (!c.splits) {
      EXPECT_EQ(store.page(store.root_page()).size_estimate(), c.estimate) << c.what;
    }
  }
}

TEST(BTree, OversizedEntriesAreRefusedBeforeAnythingChanges) {
  MemoryPageStore store;
  BTree tree(store);
  tree.insert_entry(record(1, 10));
  EXPECT_EQ(fault_status([&] { tree.insert_entry(record(2, kLargestFittingEntry + 1 - 9)); }), status::kSplitTooFewEntries);
  EXPECT_EQ(fault_status([&] { tree.replace_entry(record(1, kLargestFittingEntry + 1 - 9)); }), status::kSplitTooFewEntries);
  EXPECT_EQ(fault_status([&] { record(3, kMaxEntryLength + 1 - 9); }), status::kEntryTooLong);
  tree.insert_entry(record(2, kLargestFittingEntry - 9));  // the largest that fits
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  EXPECT_EQ(report.entries.size(), 3u);
  EXPECT_EQ(tree.find_entry(record_key(9, 1))->data().size(), 10u);
  EXPECT_EQ(checker_text(store.commit()), "");
}

TEST(BTree, RootSplitGrowsOneLevelWithTwoSeparators) {
  MemoryPageStore store;
  BTree tree(store);
  PageNumber root = store.root_page();
  std::uint32_t n = 0;
  while (store.page(root).is_leaf()) tree.insert_entry(record(++n, 300));
  PageTree& top = store.page(root);
  EXPECT_EQ(store.root_page(), root) << "the root keeps its number";
  EXPECT_EQ(top.level(), 1);
  ASSERT_EQ(top.count(), 2u);
  EXPECT_TRUE(top.first()->key().empty()) << "the first separator copies the LowEntry";
  EXPECT_EQ(check_tree(store).problems, "");
}

TEST(BTree, RemovalRefreshesAndDropsSeparators) {
  MemoryPageStore store;
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 60; ++n) tree.insert_entry(record(n, 300));
  PageTree& root = store.page(store.root_page());
  ASSERT_EQ(root.level(), 1);
  ASSERT_GE(root.count(), 3u);
  // The second leaf: delete its first entry, then all of it.
  const TreeEntry* sep = root.first()->next();
  PageNumber leaf_number = sep->child();
  std::vector<Bytes> keys;
  for (const TreeEntry* e = store.page(leaf_number).first(); e; e = e->next()) keys.emplace_back(e->key().begin(), e->key().end());
  std::size_t separators = root.count();

  ASSERT_TRUE(tree.delete_entry(keys[0]));
  const TreeEntry* refreshed = store.page(store.root_page()).find(keys[1]);
  ASSERT_NE(refreshed, nullptr) << "the separator became the leaf's new first key";
  EXPECT_EQ(refreshed->child(), leaf_number);
  EXPECT_EQ(store.page(store.root_page()).find(keys[0]), nullptr);
  EXPECT_EQ(check_tree(store).problems, "");

  for (std::size_t i = 1; i < keys.size(); ++i) ASSERT_TRUE(tree.delete_entry(keys[i]));
  EXPECT_EQ(store.page(store.root_page()).count(), separators - 1);
  EXPECT_EQ(store.freed, std::vector<PageNumber>{leaf_number});
  EXPECT_EQ(check_tree(store).problems, "");
  EXPECT_FALSE(tree.delete_entry(keys[0])) << "a key that is gone";
  EXPECT_FALSE(tree.delete_entry({})) << "the LowEntry stays";
}

TEST(BTree, ChangesInReadStateAreRefusedUnchanged) {
  MemoryPageStore store;
  BTree tree(store);
  tree.insert_entry(record(1, 5));
  store.commit();
  store.read_state = true;
  struct Case {
    const char* what;
    std::function<void()> run;
    int status;
  };
  const std::vector<Case> cases = {
      {"insert", [&] { tree.insert_entry(record(2, 5)); }, status::kInsertInReadState},
      {"replace", [&] { tree.replace_entry(record(1, 50)); }, status::kInsertInReadState},
      {"delete", [&] { tree.delete_entry(record_key(9, 1)); }, status::kDeleteInReadState},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fault_status(c.run), c.status) << c.what;
    EXPECT_FALSE(store.file_dirty) << c.what;
  }
  store.read_state = false;
  EXPECT_EQ(tree.find_entry(record_key(9, 1))->data().size(), 5u);
  EXPECT_EQ(tree.find_entry(record_key(9, 2)), nullptr);
}

// insert_entry_if_absent looks before it checks: a key that is there answers
// false with nothing changed and nothing raised, even in read state or for
// an entry too large to fit; an absent key is inserted with insert_entry's
// checks, and the tree stays sound through splits.
TEST(BTree, InsertIfAbsentLooksFirstThenChecksAndInserts) {
  MemoryPageStore store;
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 120; n += 2) ASSERT_TRUE(tree.insert_entry_if_absent(record(n, 200)));
  for (std::uint32_t n = 2; n <= 120; n += 2) ASSERT_TRUE(tree.insert_entry_if_absent(record(n, 200)));
  EXPECT_EQ(check_tree(store).problems, "");
  EXPECT_EQ(check_tree(store).entries.size(), 121u);  // the LowEntry and 120 records
  ASSERT_GT(store.page(store.root_page()).level(), 0) << "the pages split on the way";

  EXPECT_FALSE(tree.insert_entry_if_absent(record(7, 30)));
  EXPECT_EQ(tree.find_entry(record_key(9, 7))->data().size(), 200u) << "the stored entry is kept";
  EXPECT_FALSE(tree.insert_entry_if_absent(record(8, kLargestFittingEntry + 1 - 9))) << "present: no size check";
  EXPECT_EQ(fault_status([&] { tree.insert_entry_if_absent(record(500, kLargestFittingEntry + 1 - 9)); }),
            status::kSplitTooFewEntries);
  EXPECT_EQ(tree.find_entry(record_key(9, 500)), nullptr);

  store.commit();
  store.read_state = true;
  EXPECT_FALSE(tree.insert_entry_if_absent(record(3, 5)));
  EXPECT_EQ(fault_status([&] { tree.insert_entry_if_absent(record(501, 5)); }), status::kInsertInReadState);
  EXPECT_FALSE(store.file_dirty);
  store.read_state = false;
  EXPECT_EQ(tree.find_entry(record_key(9, 501)), nullptr);
  EXPECT_EQ(check_tree(store).problems, "");
}

TEST(BTree, SearchesNeverAnswerTheLowEntry) {
  MemoryPageStore store;
  BTree tree(store);
  EXPECT_EQ(tree.find_prev_entry(record_key(9, 1)), nullptr);
  EXPECT_EQ(tree.find_next_entry(record_key(9, 1)), nullptr);
  ASSERT_NE(tree.find_entry({}), nullptr) << "a new file's root holds the LowEntry";
  tree.insert_entry(record(5, 1));
  EXPECT_EQ(tree.find_prev_entry(record_key(9, 5)), nullptr);
  EXPECT_EQ(tree.find_next_entry(Bytes{})->entry(), record(5, 1));
  EXPECT_EQ(tree.find_next_entry(*tree.find_entry({}))->entry(), record(5, 1));
}

TEST(BTree, FindNextCrossesPageBoundaries) {
  MemoryPageStore store;
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 400; ++n) tree.insert_entry(record(n * 2, 100));
  ASSERT_GE(check_tree(store).height, 1);
  std::uint32_t seen = 0;
  for (const TreeEntry* e = tree.find_next_entry(Bytes{}); e; e = tree.find_next_entry(*e)) {
    ++seen;
    EXPECT_EQ(load_be32(e->key(), 5), seen * 2);
  }
  EXPECT_EQ(seen, 400u);
  // Keys between entries, walking backwards.
  for (std::uint32_t n = 400; n >= 1; --n) {
    const TreeEntry* p = tree.find_prev_entry(record_key(9, n * 2 + 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(load_be32(p->key(), 5), n * 2);
  }
}

// Shapes a damaged file can give the tree: searches raise instead of looping
// or reading past the tree.
TEST(BTree, DamagedTreeShapesRaise780) {
  struct Case {
    const char* what;
    std::function<void(MemoryPageStore&, PageTree& root)> damage;
  };
  const std::vector<Case> cases = {
      {"interior root without entries", [](MemoryPageStore&, PageTree&) {}},
      {"child at its parent's level",
       [](MemoryPageStore& store, PageTree& root) {
         PageTree& child = store.new_page(1);
         child.insert(low_entry(), root.number());
         root.insert(low_entry(), child.number());
       }},
      {"separator pointing back at its own page",
       [](MemoryPageStore&, PageTree& root) { root.insert(low_entry(), root.number()); }},
  };
  for (const Case& c : cases) {
    MemoryPageStore store;
    BTree tree(store);
    PageTree& root = store.page(store.root_page());
    root.remove(Bytes{});
    root.set_level(1);
    c.damage(store, root);
    EXPECT_EQ(fault_status([&] { tree.find_entry(record_key(9, 1)); }), status::kEntryNotFound) << c.what;
    EXPECT_EQ(fault_status([&] { tree.find_next_entry(record_key(9, 1)); }), status::kEntryNotFound) << c.what;
    EXPECT_EQ(fault_status([&] { tree.insert_entry(record(1, 1)); }), status::kEntryNotFound) << c.what;
  }
}

}  // namespace
}  // namespace brenvik::table
