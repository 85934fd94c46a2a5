// A commit that makes room for a new page slides the regions above it up, and
// each page that moves has its parent's separator rewritten. Finding that
// parent walks down from the root through pages that may not be in the cache
// and that have not moved yet: they must be read where they lie on the disk,
// not where the new regions would put a page of their number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/table_file_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using testing_support::all_entries;
using testing_support::check_problems;
using testing_support::kCreateReadWrite;
using testing_support::kReadWrite;

constexpr std::uint32_t kTable = 3;

// Bytes that do not pack, so pages keep the classes their sizes give them.
Bytes noise(std::uint32_t seed, std::size_t size) {
  Bytes out(size);
  std::uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x = x * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

// Keys long enough that a page of eight separators needs two blocks; the
// first byte keeps them in the order of n.
Bytes long_key(std::uint32_t n) {
  Bytes value = noise(n, 40);
  value[0] = static_cast<std::uint8_t>(n);
  return key_entry_key(kTable, 1, value);
}

// Disabled until the engine is mended: the commit reads the interior page at
// the old start of region 2 as a page of class 1 (engine status 1477).
TEST(TableFilePageMoves, ParentsOfMovedPagesAreReadWhereTheyLie) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("MOVES.BQT");
  std::vector<PageEntry> expected{PageEntry{}};
  {
    // Root (level 2) -> one interior page of class 2 -> seven small leaves of
    // class 1 and one leaf of class 4. Regions: 1 (root, small leaves),
    // 2 (the interior page), 4 (the big leaf).
    TableFile file;
    ASSERT_EQ(file.open(path, kCreateReadWrite), 0);
    for (int i = 0; i < 20; ++i) file.header().next_serial();
    PageTree& root = file.load_page(file.root_page());
    PageTree& interior = file.new_page(1);
    PageTree& first_leaf = file.new_page(0);
    root.take_all(first_leaf);  // the LowEntry
    root.set_level(2);
    root.insert(PageEntry{}, interior.number());
    interior.insert(PageEntry{}, first_leaf.number());
    file.mark_dirty(root);
    for (std::uint32_t n = 1; n <= 7; ++n) {
      PageTree& leaf = n == 1 ? first_leaf : file.new_page(0);
      PageEntry e = PageEntry::from_parts(long_key(n), Bytes(4, 'd'));
      leaf.insert(e);
      if (n != 1) interior.insert(e.key_only(), leaf.number());
      expected.push_back(e);
    }
    PageTree& big = file.new_page(0);
    PageEntry big_entry = PageEntry::from_parts(long_key(8), noise(800, 800));
    big.insert(big_entry);
    interior.insert(big_entry.key_only(), big.number());
    expected.push_back(big_entry);
    ASSERT_EQ(file.close(), 0);
  }
  ASSERT_EQ(check_problems(path), "");
  {
    // A fresh open: nothing cached. A new interior page and leaf of class 1
    // under the root make region 1 grow, which moves the big leaf (and the
    // interior page above it) up.
    TableFile file;
    ASSERT_EQ(file.open(path, kReadWrite), 0);
    file.set_read_state(false);
    PageTree& root = file.load_page(file.root_page());
    PageTree& interior = file.new_page(1);
    PageTree& leaf = file.new_page(0);
    PageEntry e = PageEntry::from_parts(long_key(9), Bytes(4, 'n'));
    leaf.insert(e);
    interior.insert(e.key_only(), leaf.number());
    root.insert(e.key_only(), interior.number());
    file.mark_dirty(root);
    expected.push_back(e);
    try {
      ASSERT_EQ(file.commit(), 0);
    } catch (const EngineFault& fault) {
      FAIL() << fault.what();
    }
    ASSERT_EQ(file.close(), 0);
  }
  EXPECT_EQ(check_problems(path), "");
  TableFile again;
  ASSERT_EQ(again.open(path, kReadWrite), 0);
  EXPECT_EQ(all_entries(again), expected);
}

}  // namespace
}  // namespace brenvik::table
