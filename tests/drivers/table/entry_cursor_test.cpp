// Cursors over the B-tree: they keep their place across splits, removals and
// evictions, walk both ways, insert in place, delete backwards, and answer
// none once their entry is gone.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

#include "btree_invariants.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"
#include "engine_fault_capture.h"
#include "memory_page_store.h"

namespace brenvik::table {
namespace {

using testing_support::check_tree;
using testing_support::fault_status;
using testing_support::MemoryPageStore;

// The data is size copies of the low byte of n, so n = 300 gives bytes of 44. Tests pick the size
// to control how soon a page fills up and splits.
PageEntry rec(std::uint32_t table, std::uint32_t n, std::size_t size = 200) {
  return PageEntry::from_parts(record_key(table, n), Bytes(size, static_cast<std::uint8_t>(n)));
}

// The number sits big-endian at byte 5 of the key, after the table number at byte 0. Null gives 0,
// which is why the tests number their entries from 1 and use 0 for "none". The key must hold at
// least 9 bytes.
std::uint32_t number_of(const TreeEntry* e) { return e ? load_be32(e->key(), 5) : 0; }

TEST(EntryCursor, KeepsItsEntryAcrossSplitsAndEvictions) {
  MemoryPageStore store({true, false});
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 10; ++n) tree.insert_entry(rec(1, n * 10));
  EntryCursor cursor(tree);
  cursor.set(record_key(1, 50));
  ASSERT_EQ(number_of(cursor.current()), 50u);
  EXPECT_TRUE(cursor.in_page());
  // Enough around it to split its page several times.
  for (std::uint32_t n = 1; n <= 300; ++n) tree.insert_entry(rec(1, n * 10 + 5));
  // Without a split the in_page check below would have nothing to show, so the test stops here if
  // the tree is still a single page.
  ASSERT_GE(check_tree(store).height, 1);
  EXPECT_FALSE(cursor.in_page()) << "the split detached it";
  EXPECT_EQ(number_of(cursor.current()), 50u);
  EXPECT_TRUE(cursor.in_page());
  // A commit makes the pages clean; the next load evicts them all.
  store.commit();
  EXPECT_EQ(number_of(cursor.current()), 50u);
  tree.find_entry(record_key(1, 3000));
  EXPECT_FALSE(cursor.in_page()) << "its page left the cache";
  // The second round of inserts put 45 and 55 around 50, so the step finds an entry that did not
  // exist when the cursor was set.
  EXPECT_EQ(number_of(cursor.next()), 55u);
  EXPECT_EQ(number_of(cursor.previous()), 50u);
}

TEST(EntryCursor, AnswersNoneOnceItsEntryIsDeleted) {
  struct Case {
    const char* what;
    std::function<void(BTree&, EntryCursor& other)> delete_50;
    std::uint32_t other_after;  // where the deleting cursor ends (0: none)
  };
  const std::vector<Case> cases = {
      {"by key", [](BTree& t, EntryCursor&) { t.delete_entry(record_key(1, 50)); }, 0},
      {"by another cursor inside the page",
       [](BTree&, EntryCursor& other) {
         other.set(record_key(1, 50));
         other.remove();
       },
       40},
  };
  for (const Case& c : cases) {
    MemoryPageStore store;
    BTree tree(store);
    for (std::uint32_t n = 1; n <= 9; ++n) tree.insert_entry(rec(1, n * 10));
    // One cursor has already found its entry, one only has its key, one does the deleting, and one
    // stands next to the deleted entry to show that it is left alone.
    EntryCursor live(tree), detached(tree), other(tree), neighbour(tree);
    live.set(record_key(1, 50));
    ASSERT_NE(live.current(), nullptr);
    detached.set(record_key(1, 50));  // not yet found again
    neighbour.set(record_key(1, 60));
    ASSERT_NE(neighbour.current(), nullptr);
    c.delete_50(tree, other);
    EXPECT_EQ(live.current(), nullptr) << c.what;
    EXPECT_EQ(detached.current(), nullptr) << c.what;
    EXPECT_EQ(number_of(neighbour.current()), 60u) << c.what;
    // A removing cursor moves to the entry before, here from 50 to 40. In the case by key this
    // cursor was never set, so it answers none.
    EXPECT_EQ(number_of(other.current()), c.other_after) << c.what;
  }
}

TEST(EntryCursor, WalksBothWaysAcrossPagesAndStopsAtTheEnds) {
  MemoryPageStore store;
  BTree tree(store);
  EntryCursor cursor(tree);
  EXPECT_EQ(cursor.first(), nullptr) << "an empty set";
  EXPECT_EQ(cursor.last(), nullptr);
  for (std::uint32_t n = 1; n <= 500; ++n) tree.insert_entry(rec(2, n, 60));
  ASSERT_GE(check_tree(store).height, 1);
  std::uint32_t expect = 1;
  for (const TreeEntry* e = cursor.first(); e; e = cursor.next()) EXPECT_EQ(number_of(e), expect++);
  // The counter ends one past the last number, so 501 proves that the walk saw 500 entries and
  // then stopped.
  EXPECT_EQ(expect, 501u);
  EXPECT_TRUE(cursor.at_end());
  expect = 500;
  for (const TreeEntry* e = cursor.last(); e; e = cursor.previous()) EXPECT_EQ(number_of(e), expect--);
  EXPECT_EQ(expect, 0u) << "the LowEntry is never answered";
  EXPECT_EQ(cursor.next(), nullptr) << "past the beginning the cursor is at the end";
}

// Runs random operations on the tree and on six cursors, and mirrors each one in a sorted map and
// in the list of expected answers. After each step every cursor is compared with that list, so a
// change that disturbs a cursor it should not touch shows up at the step that made it.
TEST(EntryCursor, RandomChangesAroundSeveralCursors) {
  MemoryPageStore store({true, true});
  BTree tree(store);
  std::map<std::uint32_t, std::size_t> model;  // number -> data size
  // The fixed seed makes each run draw the same steps, so the step number in a failure message can
  // be reached again.
  std::mt19937 rng(99);
  constexpr std::size_t kCursors = 6;
  std::vector<std::unique_ptr<EntryCursor>> cursors;
  // What each cursor must answer: its entry, or none (0) once that went.
  std::vector<std::uint32_t> expect(kCursors, 0);
  for (std::size_t i = 0; i < kCursors; ++i) cursors.push_back(std::make_unique<EntryCursor>(tree));
  // Only the even numbers from 2 to 398 exist at the start. The steps draw from 1 to 800, so they
  // hit present and absent numbers alike.
  for (std::uint32_t n = 2; n < 400; n += 2) {
    std::size_t size = rng() % 700;
    tree.insert_entry(rec(3, n, size));
    model[n] = size;
  }
  // Every cursor on a deleted entry must answer none from then on. Inserting the same number again
  // does not bring it back, since an expectation of 0 changes only when the cursor is set again.
  auto forget = [&](std::uint32_t gone) {
    for (auto& e : expect)
      if (e == gone) e = 0;
  };
  for (int step = 0; step < 1500; ++step) {
    std::uint32_t n = 1 + rng() % 800;
    std::size_t c = rng() % kCursors;
    switch (rng() % 6) {
      case 0:
      case 1:
        // A number that is already present is skipped, so this test makes no duplicate inserts.
        if (!model.count(n)) {
          std::size_t size = rng() % 2000;
          tree.insert_entry(rec(3, n, size));
          model[n] = size;
        }
        break;
      case 2:
        // Both sides say whether the entry existed, so deleting an absent number is checked as
        // well.
        EXPECT_EQ(tree.delete_entry(record_key(3, n)), model.erase(n) == 1);
        forget(n);
        break;
      case 3:
        cursors[c]->set(record_key(3, n));
        // Setting a cursor to an absent key is allowed; it then answers none instead of a
        // neighbour.
        expect[c] = model.count(n) ? n : 0;
        break;
      case 4: {
        if (!expect[c]) break;  // a cursor on none stays on none
        bool forward = rng() % 2;
        const TreeEntry* e = forward ? cursors[c]->next() : cursors[c]->previous();
        std::uint32_t want = 0;
        // With 10, 12 and 20 in the model and the cursor on 12, upper_bound finds 20 for a step
        // forward. For a step back lower_bound finds 12 itself, and the entry before it is 10. At
        // either end the wanted answer stays 0.
        if (forward) {
          auto it = model.upper_bound(expect[c]);
          if (it != model.end()) want = it->first;
        } else {
          auto it = model.lower_bound(expect[c]);
          if (it != model.begin()) want = std::prev(it)->first;
        }
        ASSERT_EQ(number_of(e), want) << "step " << step << (forward ? " next" : " previous");
        expect[c] = want;
        break;
      }
      default: {
        if (!expect[c]) break;
        std::uint32_t gone = expect[c];
        cursors[c]->remove();
        model.erase(gone);
        forget(gone);
        // The number is already erased, so lower_bound finds the next higher one and the entry
        // before that is where the removing cursor lands. Removing 12 from 10, 12 and 20 leaves
        // this cursor on 10, while other cursors that stood on 12 answer none. If nothing is
        // below, this cursor answers none too.
        auto below = model.lower_bound(gone);
        expect[c] = below == model.begin() ? 0 : std::prev(below)->first;
        break;
      }
    }
    for (std::size_t k = 0; k < kCursors; ++k)
      ASSERT_EQ(number_of(cursors[k]->current()), expect[k]) << "step " << step << " cursor " << k;
    // The whole tree is checked at steps 299, 599, 899, 1199 and 1499. The commit gets true at
    // 299, 899 and 1499 and false at the other two, so both kinds happen between cursor
    // operations.
    if (step % 300 == 299) {
      ASSERT_EQ(check_tree(store).problems, "") << "step " << step;
      store.commit(step % 600 == 299);
    }
  }
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  // The extra entry is the LowEntry, which the tree check lists but the model does not hold.
  EXPECT_EQ(report.entries.size(), model.size() + 1);
}

TEST(EntryCursor, SequentialInsertsGoStraightIntoThePage) {
  MemoryPageStore store;
  BTree tree(store);
  EntryCursor cursor(tree);
  cursor.set({});  // on the LowEntry
  // The LowEntry is answered as none, yet it is a real place in the page from which the first
  // insert below can start.
  ASSERT_EQ(cursor.current(), nullptr);
  int stayed = 0;
  for (std::uint32_t n = 1; n <= 600; ++n) {
    cursor.insert(rec(4, n, 50));
    ASSERT_EQ(number_of(cursor.current()), n);
    stayed += cursor.in_page();
  }
  EXPECT_GT(stayed, 500) << "most appends should not need a search";
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  EXPECT_EQ(report.entries.size(), 601u);
}

TEST(EntryCursor, StaysOnItsEntryWhileItsPageShiftsAndGrows) {
  // Small entries, so one leaf takes them all: entries inserted and removed
  // around the cursor's entry move its slot and, as the page grows, the whole
  // slot array. The cursor must stay in the page on the same entry. (241
  // entries of 15 bytes each stay below the size at which a page splits.)
  MemoryPageStore store;
  BTree tree(store);
  tree.insert_entry(rec(2, 1000, 1));
  EntryCursor cursor(tree);
  cursor.set(record_key(2, 1000));
  ASSERT_EQ(number_of(cursor.current()), 1000u);
  for (std::uint32_t n = 1; n <= 120; ++n) {
    tree.insert_entry(rec(2, n, 1));          // before the cursor's entry
    tree.insert_entry(rec(2, 2000 + n, 1));   // after it
    ASSERT_TRUE(cursor.in_page()) << n;
    ASSERT_TRUE(cursor.stands_on(record_key(2, 1000))) << n;
  }
  for (std::uint32_t n = 1; n <= 120; n += 2) {
    ASSERT_TRUE(tree.delete_entry(record_key(2, n)));
    ASSERT_EQ(number_of(cursor.current()), 1000u) << n;
  }
  EXPECT_EQ(number_of(cursor.next()), 2001u);
  EXPECT_EQ(number_of(cursor.previous()), 1000u);
  EXPECT_EQ(number_of(cursor.previous()), 120u);
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  EXPECT_EQ(report.entries.size(), 1u + 1 + 60 + 120);
}

TEST(EntryCursor, InsertOutsideThePageRangeGoesByTheRoot) {
  MemoryPageStore store;
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 300; ++n) tree.insert_entry(rec(5, n * 10, 60));
  ASSERT_GE(check_tree(store).height, 1);
  // Stand on the last entry of the first leaf, then insert keys beyond the
  // next leaf's first key, and one before the cursor.
  PageTree& root = store.page(store.root_page());
  PageTree& first_leaf = store.page(root.first()->child());
  std::uint32_t last_of_first = number_of(first_leaf.last());
  std::uint32_t next_first = load_be32(root.first()->next()->key(), 5);
  EntryCursor cursor(tree);
  cursor.set(record_key(5, last_of_first));
  ASSERT_NE(cursor.current(), nullptr);
  // The cursor stands in the first leaf but this key belongs inside the second, so putting it
  // right after the cursor would break the key order. The stored numbers are multiples of 10, so
  // adding 1 gives a key that is still free.
  cursor.insert(rec(5, next_first + 1));
  EXPECT_EQ(number_of(cursor.current()), next_first + 1);
  cursor.insert(rec(5, 5));
  EXPECT_EQ(number_of(cursor.current()), 5u);
  // 20 was inserted at the start, so it is refused. The final count is therefore 300 entries, the
  // two new ones and the LowEntry.
  EXPECT_EQ(fault_status([&] { cursor.insert(rec(5, 20)); }), status::kDuplicateKey);
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  EXPECT_EQ(report.entries.size(), 303u);
}

TEST(EntryCursor, DeletingATableBackwardsLeavesTheRestAlone) {
  MemoryPageStore store({true, true});
  BTree tree(store);
  // The keys sort by table first, so the entries of table 7 end up between those of 6 and 8
  // although they are inserted in turn.
  for (std::uint32_t n = 1; n <= 200; ++n) {
    tree.insert_entry(rec(6, n, 150));
    tree.insert_entry(rec(7, n, 150));
    tree.insert_entry(rec(8, n, 150));
  }
  store.commit();
  EntryCursor cursor(tree);
  cursor.set(record_key(7, 200));
  std::uint32_t deleted = 0;
  // Each remove puts the cursor on the entry before, so the loop runs from number 200 down to 1
  // and then meets the last entry of table 6. The entry is fetched anew in each round, since the
  // removed one must not be used again.
  while (const TreeEntry* e = cursor.current()) {
    if (load_be32(e->key(), 0) != 7) break;
    cursor.remove();
    ++deleted;
  }
  EXPECT_EQ(deleted, 200u);
  EXPECT_EQ(load_be32(cursor.current()->key(), 0), 6u);
  auto report = check_tree(store);
  EXPECT_EQ(report.problems, "");
  ASSERT_EQ(report.entries.size(), 401u);
  EXPECT_TRUE(report.entries[0].key().empty());
  // Starts at 1 because the LowEntry has an empty key with no table number to read.
  for (std::size_t i = 1; i < report.entries.size(); ++i) EXPECT_NE(load_be32(report.entries[i].key(), 0), 7u);
}

TEST(EntryCursor, DeletingTheFirstEntryLeavesTheCursorOnNone) {
  MemoryPageStore store;
  BTree tree(store);
  tree.insert_entry(rec(1, 1));
  tree.insert_entry(rec(1, 2));
  EntryCursor cursor(tree);
  cursor.first();
  // Only the LowEntry is left below, so the cursor answers none. It still keeps its place, which
  // is why next() finds 2.
  cursor.remove();
  EXPECT_EQ(cursor.current(), nullptr);
  EXPECT_EQ(number_of(cursor.next()), 2u);
  cursor.remove();
  EXPECT_EQ(cursor.current(), nullptr);
  EXPECT_EQ(check_tree(store).entries.size(), 1u);
  cursor.remove();  // on nothing: nothing happens
}

TEST(EntryCursor, RefusedOperationsChangeNothing) {
  MemoryPageStore store;
  BTree tree(store);
  for (std::uint32_t n = 1; n <= 300; ++n) tree.insert_entry(rec(1, n, 60));
  // Commits first, so that file_dirty can later be set only by an operation that should have been
  // refused.
  store.commit();
  PageTree& root = store.page(store.root_page());
  ASSERT_FALSE(root.is_leaf());
  const std::uint32_t page_first = load_be32(root.first()->next()->key(), 5);  // first of the second leaf
  EntryCursor cursor(tree);
  struct Case {
    const char* what;
    std::uint32_t on;
    bool read_state, no_header;
    std::function<void(EntryCursor&)> run;
    int status;
  };
  // Number 9 already exists, so the expected statuses also show that the read state and the
  // unreadable header are noticed before the duplicate key. Removing the first entry of a page
  // reports a different status from removing one further inside it.
  const std::vector<Case> cases = {
      {"insert in read state", 3, true, false, [](EntryCursor& c) { c.insert(rec(1, 9)); }, status::kCursorInsertInReadState},
      {"insert without header", 3, false, true, [](EntryCursor& c) { c.insert(rec(1, 9)); }, status::kCursorInsertNoHeader},
      {"current without header", 3, false, true, [](EntryCursor& c) { c.current(); }, status::kCursorCurrentNoHeader},
      {"delete inside the page", 3, true, false, [](EntryCursor& c) { c.remove(); }, status::kCursorDeleteInReadState},
      {"delete after the LowEntry", 1, true, false, [](EntryCursor& c) { c.remove(); }, status::kCursorDeleteInReadState},
      {"delete of a page's first entry", page_first, true, false, [](EntryCursor& c) { c.remove(); },
       status::kDeleteInReadState},
      {"insert with the insert flag", 3, true, false, [](EntryCursor& c) { c.set_inserting(rec(1, 9)); }, status::kInsertInReadState},
  };
  for (const Case& c : cases) {
    cursor.set(record_key(1, c.on));
    // Finds the entry while the store still works, since current() itself raises once the header
    // is unreadable.
    ASSERT_NE(cursor.current(), nullptr);
    store.read_state = c.read_state;
    store.header_unreadable = c.no_header;
    EXPECT_EQ(fault_status([&] { c.run(cursor); }), c.status) << c.what;
    // The flags must be reset before the checks below, which use the cursor and the pages again.
    store.read_state = store.header_unreadable = false;
    EXPECT_FALSE(store.file_dirty) << c.what;
    EXPECT_EQ(number_of(cursor.current()), c.on) << c.what;
    EXPECT_EQ(check_tree(store).entries.size(), 301u) << c.what;
  }
}

}  // namespace
}  // namespace brenvik::table
