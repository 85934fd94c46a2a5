/*
 * Tests how pages of a table file get their blocks, where the blocks are split into one region per
 * size class, in ascending class order with possible gaps between them. The placement calls update
 * the region bounds in the header and append page moves to a list; FileModel carries those moves
 * out on an in-memory set of pages and check() compares the result with the header. A page number
 * of zero or more is the page's first block, a negative one marks a page without a place in the
 * file. Moves have to be applied in list order and before check(), because the header already
 * describes the state after them.
 */
#include "drivers/table/store/page_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/table/engine_fault_capture.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// Region k as [start, end).
struct Region {
  int size_class;
  std::uint32_t start;
  std::uint32_t end;
};

// A header whose listed regions are as given; every other region is empty and
// sits at the end of the region below it.
TableFileHeader header_with(const std::vector<Region>& regions) {
  // Walks the classes upwards so that an omitted region can collapse onto the end of the one
  // below. With {1, 0, 1} and {3, 5, 8}, region 2 becomes [1, 1) and the regions from 4 up become
  // [8, 8).
  TableFileHeader h;
  std::uint32_t end_below = 0;
  for (int k = 1; k <= kMaxSizeClass; ++k) {
    auto it = std::find_if(regions.begin(), regions.end(), [k](const Region& r) { return r.size_class == k; });
    if (it != regions.end()) {
      h.region_start[k] = it->start;
      h.region_end[k] = it->end;
    } else {
      h.region_start[k] = h.region_end[k] = end_below;
    }
    end_below = h.region_end[k];
  }
  return h;
}

// The pages of a file as the page cache would hold them: applies the moves the
// way MovePage would and checks that no move lands on another page and that
// every region stays exactly full.
class FileModel {
 public:
  struct Page {
    std::int64_t number;
    int size_class;
  };

  TableFileHeader header;
  // Last temporary number handed out. It counts down, and add_page and place_page share it, so a
  // page taken out of the file cannot get the number of one that is still waiting for a place.
  std::int64_t temporary_counter = 0;
  std::map<int, Page> pages;  // by page identity

  // Fills the header's regions with pages (ids in block order).
  void populate() {
    for (int k = 1; k <= kMaxSizeClass; ++k) {
      // A page of class k covers k blocks, so region 3 at [5, 14) yields pages 5, 8 and 11.
      for (std::uint32_t b = header.region_start[k]; b < header.region_end[k]; b += k) {
        pages[next_id_++] = Page{b, k};
      }
    }
    check();
  }

  int id_at(std::int64_t number) const {
    for (const auto& [id, page] : pages) {
      if (page.number == number) return id;
    }
    return -1;
  }

  // The ASSERT macros leave only this function, not the test that called it, so a caller that must
  // stop has to ask for the failure itself, as the random test does.
  void apply(const PageMoves& moves) {
    std::map<int, std::int64_t> before;
    for (const auto& [id, page] : pages) before[id] = page.number;
    for (const PageMove& m : moves) {
      ASSERT_NE(m.from, m.to);
      // Looked up anew for each move, since an earlier move may have renumbered the page. In the
      // list 5 -> 3, 3 -> 1 both entries concern the same page.
      const int id = id_at(m.from);
      ASSERT_GE(id, 0) << "move from " << m.from << " finds no page";
      Page& moved = pages[id];
      if (m.to >= 0) {
        for (const auto& [other_id, other] : pages) {
          // The page itself is skipped because it may land partly on its own old blocks: a class 3
          // page going from 5 to 7 still covers block 7 in both places. Pages with negative
          // numbers occupy no blocks.
          if (other_id == id || other.number < 0) continue;
          // Half-open ranges, so touching is allowed: a page landing on 7 does not collide with a
          // class 2 page at 5, which ends at 7.
          const bool overlap = m.to < other.number + other.size_class && other.number < m.to + moved.size_class;
          ASSERT_FALSE(overlap) << "move " << m.from << " -> " << m.to << " lands on the page at " << other.number;
        }
      } else {
        ASSERT_EQ(id_at(m.to), -1) << "temporary number " << m.to << " already taken";
      }
      moved.number = m.to;
    }
    // The helper the caller uses to follow one page (the root) agrees.
    for (const auto& [id, number] : before) {
      // Order matters when following a number. For 5 -> 7, 1 -> 5 the page from 1 ends at 5; read
      // the other way round, the list would carry it on to 7.
      if (pages.count(id) != 0) {
        EXPECT_EQ(follow_moves(number, moves), pages[id].number) << "page " << id;
      }
    }
  }

  int add_page(int size_class) {
    const int id = next_id_++;
    // A new page starts under a fresh temporary number, so place() handles it the same way as a
    // page that is already in the file.
    pages[id] = Page{--temporary_counter, size_class};
    place(id, size_class);
    return id;
  }

  void place(int id, int size_class) {
    PageMoves moves;
    const std::int64_t old_number = pages.at(id).number;
    const std::int64_t number = place_page(header, old_number, size_class, temporary_counter, moves);
    // Set before apply() so that the landing is checked with the new size. The old blocks need no
    // check, as the page leaves them for a temporary number first.
    pages.at(id).size_class = size_class;
    apply(moves);
    // The returned number has to match the result of the moves, so the list must include the
    // page's own move as well as those of the pages that made room.
    EXPECT_EQ(pages.at(id).number, number);
  }

  void remove(int id) {
    const std::int64_t number = pages.at(id).number;
    // Erased before the moves are applied, because the last page of the region may land on exactly
    // these blocks.
    pages.erase(id);
    PageMoves moves;
    free_page_place(header, number, moves);
    apply(moves);
  }

  void compact() {
    PageMoves moves;
    compact_regions(header, moves);
    apply(moves);
  }

  // Every format invariant, and every region tiled by exactly its pages.
  void check() const {
    const HeaderCheck c = check_table_header(header);
    ASSERT_TRUE(c.ok()) << c.detail;
    EXPECT_EQ(header.region_start[1], 0u);
    std::map<int, std::vector<std::int64_t>> placed;
    std::uint64_t highest_end = 0;
    for (const auto& [id, page] : pages) {
      // Pages under a temporary number belong to no region and do not count towards the end of the
      // data.
      if (page.number < 0) continue;
      placed[page.size_class].push_back(page.number);
      EXPECT_EQ(size_class_of_page(header, page.number), page.size_class) << "page " << id;
      highest_end = std::max<std::uint64_t>(highest_end, page.number + page.size_class);
    }
    for (int k = 1; k <= kMaxSizeClass; ++k) {
      std::vector<std::int64_t> slots;
      for (std::int64_t b = header.region_start[k]; b < header.region_end[k]; b += k) slots.push_back(b);
      // A class without pages gets an empty list here, which matches the empty slot list of an
      // empty region.
      std::vector<std::int64_t>& got = placed[k];
      std::sort(got.begin(), got.end());
      ASSERT_EQ(got, slots) << "region " << k << " is not filled exactly by its pages";
    }
    // With no placed page the file ends right after its header; otherwise it ends where the
    // highest page ends, even if there are gaps below.
    EXPECT_EQ(header.end_of_data(), highest_end == 0 ? kHeaderSize : block_offset(highest_end));
  }

 private:
  int next_id_ = 0;
};

TEST(PagePlacement, FirstPagesOfANewFile) {
  FileModel file;
  const int first = file.add_page(1);
  EXPECT_EQ(file.pages[first].number, 0);
  const int second = file.add_page(3);
  EXPECT_EQ(file.pages[second].number, 1);
  for (int k = 4; k <= kMaxSizeClass; ++k) {
    EXPECT_EQ(file.header.region_start[k], 4u) << k;
    EXPECT_EQ(file.header.region_end[k], 4u) << k;
  }
  file.check();
}

TEST(PagePlacement, FirstPageOfAnyClassInAnEmptyFileTakesBlockZero) {
  for (int k : {1, 2, 7, 58, 59}) {
    SCOPED_TRACE(k);
    TableFileHeader h;
    PageMoves moves;
    EXPECT_EQ(alloc_page_place(h, k, moves), 0u);
    EXPECT_TRUE(moves.empty());
    for (int c = 1; c <= kMaxSizeClass; ++c) {
      // Empty regions below the new page stay at 0, while those above have to move up to its end
      // to keep the regions in order.
      const std::uint32_t at = c <= k ? 0 : k;
      EXPECT_EQ(h.region_start[c], c == k ? 0u : at) << c;
      EXPECT_EQ(h.region_end[c], c == k ? static_cast<std::uint32_t>(k) : at) << c;
    }
    EXPECT_EQ(h.end_of_data(), block_offset(k));
  }
}

struct AllocCase {
  const char* name;
  std::vector<Region> regions;
  int size_class;
  std::uint32_t block;
  PageMoves moves;
  std::vector<Region> after;  // regions to compare afterwards
};

// In the second case the class 2 page at 5 has four free blocks below it. Moving it to 3 opens
// only two blocks under region 3, so it moves again to 1, and region 3 grows down from 7 to 4,
// leaving block 3 free. In the third case only two blocks are free below region 2, too few for a
// class 3 page, so nothing slides and the page goes to the end at 8. In the fourth, region 3 must
// make way first: its page goes from 5 to 7, then region 2 moves its first page from 1 to 5, which
// frees block 1.
TEST(PagePlacement, AllocationUsesTheGapBelowOrLiftsTheRegionsAbove) {
  const std::vector<AllocCase> cases = {
      {"gap below already wide enough", {{1, 0, 1}, {2, 4, 6}}, 2, 2, {}, {{1, 0, 1}, {2, 2, 6}}},
      {"region below slides down page by page",
       {{1, 0, 1}, {2, 5, 7}, {3, 7, 10}},
       3,
       4,
       {{5, 3}, {3, 1}},
       {{2, 1, 3}, {3, 4, 10}}},
      {"gap below too narrow: regions above lift by the page size",
       {{1, 0, 1}, {2, 3, 5}, {3, 5, 8}},
       3,
       8,
       {},
       {{2, 3, 5}, {3, 5, 11}, {4, 11, 11}, {59, 11, 11}}},
      {"region above with several pages rotates its first page to its end",
       {{1, 0, 1}, {2, 1, 5}, {3, 5, 8}},
       1,
       1,
       {{5, 7}, {1, 5}},
       {{1, 0, 2}, {2, 3, 7}, {3, 7, 10}, {4, 10, 10}}},
      {"class 1 never slides down even with room below others",
       {{1, 0, 2}, {5, 10, 15}},
       1,
       2,
       {},
       {{1, 0, 3}, {5, 10, 15}}},
  };
  for (const AllocCase& c : cases) {
    SCOPED_TRACE(c.name);
    FileModel file;
    file.header = header_with(c.regions);
    file.populate();
    PageMoves moves;
    const std::uint32_t block = alloc_page_place(file.header, c.size_class, moves);
    EXPECT_EQ(block, c.block);
    EXPECT_EQ(moves, c.moves);
    for (const Region& r : c.after) {
      EXPECT_EQ(file.header.region_start[r.size_class], r.start) << "start of " << r.size_class;
      EXPECT_EQ(file.header.region_end[r.size_class], r.end) << "end of " << r.size_class;
    }
    file.apply(moves);
    // alloc_page_place reports only the moves of other pages, so the new page is entered by hand,
    // after the moves have cleared its blocks. The id 1000 is far above those populate() hands out
    // here.
    file.pages[1000] = FileModel::Page{block, c.size_class};
    file.check();
  }
}

// A region stays gapless because its last page takes over the freed blocks. Freeing block 2 moves
// the page at 5 there, and the data then ends at block 5 instead of 8; freeing the last page
// itself needs no move.
TEST(PagePlacement, FreeingMovesTheLastPageIntoTheHole) {
  struct Case {
    const char* name;
    std::int64_t block;
    PageMoves moves;
    std::uint64_t end_of_data;
  };
  // Region 1 holds blocks 0 and 1, region 3 blocks 2 .. 7.
  const std::vector<Case> cases = {
      {"first of two in class 1", 0, {{1, 0}}, block_offset(8)},
      {"last of class 1", 1, {}, block_offset(8)},
      {"first of the highest region", 2, {{5, 2}}, block_offset(5)},
      {"last of the highest region shrinks the end of data", 5, {}, block_offset(5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileModel file;
    file.header = header_with({{1, 0, 2}, {3, 2, 8}});
    file.populate();
    file.pages.erase(file.id_at(c.block));
    PageMoves moves;
    free_page_place(file.header, c.block, moves);
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(file.header.end_of_data(), c.end_of_data);
    file.apply(moves);
    file.check();
  }
}

TEST(PagePlacement, FreeingTheOnlyPagesEmptiesTheFile) {
  FileModel file;
  const int a = file.add_page(4);
  const int b = file.add_page(4);
  file.remove(a);
  // Removing the first page moved this one from block 4 to 0; remove() copes because it looks up
  // the current number by id.
  file.remove(b);
  file.check();
  EXPECT_EQ(file.header.end_of_data(), kHeaderSize);
}

TEST(PagePlacement, GrowingPageLeavesItsRegionAndJoinsTheNext) {
  FileModel file;
  file.header = header_with({{1, 0, 1}, {2, 1, 7}, {3, 7, 10}});
  file.populate();
  const int grows = file.id_at(1);
  const int last_of_two = file.id_at(5);
  file.place(grows, 3);
  file.check();
  EXPECT_EQ(file.pages[last_of_two].number, 1);  // filled the hole
  // Region 2 had three pages at 1, 3 and 5; two remain, which is four blocks wherever the region
  // now starts.
  EXPECT_EQ(file.header.region_end[2] - file.header.region_start[2], 4u);
  EXPECT_EQ(size_class_of_page(file.header, file.pages[grows].number), 3);
}

TEST(PagePlacement, PlacePageCases) {
  // A page already in its class's region stays, and temporary numbers are only
  // taken when a placed page moves.
  FileModel file;
  file.header = header_with({{1, 0, 1}, {2, 1, 5}});
  file.populate();
  PageMoves moves;
  std::int64_t counter = -7;
  EXPECT_EQ(place_page(file.header, 3, 2, counter, moves), 3);
  // Class 0 asks for no place, and a page with a negative number has none, so it keeps its number.
  EXPECT_EQ(place_page(file.header, -3, 0, counter, moves), -3);
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(counter, -7);

  // Class 0 takes a placed page out of the file.
  file.temporary_counter = -7;
  // The page at 3 fills the hole at 1, so region 2 shrinks from four blocks to two. The counter is
  // decremented before use, hence -8.
  const int leaving = file.id_at(1);
  file.place(leaving, 0);
  file.check();
  EXPECT_EQ(file.pages[leaving].number, -8);
  EXPECT_EQ(file.temporary_counter, -8);
  EXPECT_EQ(file.header.region_end[2] - file.header.region_start[2], 2u);
}

// A region of several pages slides by moving its last page in front of its first, so it needs a
// gap of at least one page: region 3 at [5, 14) moves 11 to 2 and stops with one block free. A
// single page may overlap its own old blocks and closes any gap at once, as the class 4 page does
// from 3 to 1.
TEST(PagePlacement, CompactionClosesGapsOnePageAtATime) {
  struct Case {
    const char* name;
    std::vector<Region> regions;
    PageMoves moves;
    std::vector<Region> after;
  };
  const std::vector<Case> cases = {
      {"emptied region: the one above slides down while a page fits",
       {{1, 0, 1}, {2, 1, 1}, {3, 5, 14}},
       {{11, 2}},
       {{2, 1, 1}, {3, 2, 11}, {4, 11, 11}}},
      {"single page drops to the end of the region below",
       {{1, 0, 1}, {4, 3, 7}},
       {{3, 1}},
       {{2, 1, 1}, {4, 1, 5}, {59, 5, 5}}},
      {"empty regions collapse onto the one below", {{1, 0, 2}, {9, 40, 40}, {10, 50, 60}},
       {{50, 2}},
       {{9, 2, 2}, {10, 2, 12}}},
      {"nothing to do", {{1, 0, 3}, {2, 3, 7}}, {}, {{2, 3, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileModel file;
    file.header = header_with(c.regions);
    file.populate();
    PageMoves moves;
    compact_regions(file.header, moves);
    EXPECT_EQ(moves, c.moves);
    for (const Region& r : c.after) {
      EXPECT_EQ(file.header.region_start[r.size_class], r.start) << "start of " << r.size_class;
      EXPECT_EQ(file.header.region_end[r.size_class], r.end) << "end of " << r.size_class;
    }
    file.apply(moves);
    file.check();
  }
}

TEST(PagePlacement, RemovedRegionIsClosedByTheNextCompaction) {
  FileModel file;
  file.header = header_with({{1, 0, 1}, {2, 1, 5}, {3, 5, 14}});
  file.populate();
  file.remove(file.id_at(1));
  // Block 1 holds a different page this time: the first removal moved the page at 3 there.
  file.remove(file.id_at(1));
  EXPECT_EQ(file.header.region_end[2], file.header.region_start[2]);
  file.compact();
  file.check();
  EXPECT_EQ(file.header.region_start[3], 2u);  // one page moved; a gap of 1 block is left
  EXPECT_EQ(file.header.end_of_data(), block_offset(11));
}

// Region 1 fills the file up to 59 blocks before the addressable end, where
// region 59 holds one page: nothing can slide down, everything must go up.
TableFileHeader full_file(std::uint32_t free_blocks_at_end) {
  const std::uint32_t top = kMaxBlockEnd - free_blocks_at_end;
  return header_with({{1, 0, top - 59}, {59, top - 59, top}});
}

TEST(PagePlacement, GrowingPastTheAddressableEndIsRefusedUnchanged) {
  for (int k : {1, 2, 30, 58, 59}) {
    SCOPED_TRACE(k);
    TableFileHeader h = full_file(0);
    const TableFileHeader before = h;
    // A dummy entry already in the list shows that a refused call neither adds moves nor clears
    // those the caller had collected.
    PageMoves moves{{-1, -2}};
    EXPECT_EQ(fault_status([&] { alloc_page_place(h, k, moves); }), status::kFileSpaceExhausted);
    std::int64_t counter = -5;
    // The page at block 0 is of class 1, so asking for class 1 would simply leave it there. For
    // larger classes, giving up its own block frees one block in all, which is too little even for
    // class 2.
    EXPECT_EQ(fault_status([&] { place_page(h, 0, k == 1 ? 2 : k, counter, moves); }),
              status::kFileSpaceExhausted);
    EXPECT_EQ(h, before);
    EXPECT_EQ(moves, (PageMoves{{-1, -2}}));
    EXPECT_EQ(counter, -5);
  }
  // Exactly enough room is used to the last block.
  TableFileHeader h = full_file(59);
  PageMoves moves;
  // kMaxBlockEnd is an exclusive bound: a page may end exactly on it.
  EXPECT_EQ(alloc_page_place(h, 59, moves), kMaxBlockEnd - 59);
  EXPECT_EQ(h.region_end[59], kMaxBlockEnd);
  EXPECT_TRUE(check_table_header(h).ok());
}

TEST(PagePlacement, EngineFaults) {
  // Region 3 holds pages at 1 and 4, so block 2 lies inside a page and block 7 is the first one
  // past all regions.
  const TableFileHeader h = header_with({{1, 0, 1}, {3, 1, 7}});
  PageMoves moves;
  struct Case {
    const char* name;
    std::function<void(TableFileHeader&)> run;
    int status;
  };
  const std::vector<Case> cases = {
      {"class of a block past every region", [&](TableFileHeader& x) { size_class_of_page(x, 7); },
       status::kBlockOutsideRegions},
      {"free past every region", [&](TableFileHeader& x) { free_page_place(x, 9, moves); },
       status::kBlockOutsideRegions},
      {"free inside a page", [&](TableFileHeader& x) { free_page_place(x, 2, moves); },
       status::kBlockOutsideRegions},
      {"place a page at no place", [&](TableFileHeader& x) {
         std::int64_t counter = 0;
         place_page(x, 100, 2, counter, moves);
       },
       status::kBlockOutsideRegions},
      {"room above asked for more than one page", [&](TableFileHeader& x) { slide_up_for_gap(x, 3, 4, moves); },
       status::kRoomAboveTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works on a fresh copy, which is compared with h afterwards to show that the fault
    // came before any change. The move list is shared, so it has to stay empty throughout.
    TableFileHeader x = h;
    EXPECT_EQ(fault_status([&] { c.run(x); }), c.status);
    EXPECT_EQ(x, h);
    EXPECT_TRUE(moves.empty());
  }
  EXPECT_EQ(size_class_of_page(h, -4), 0);
  EXPECT_EQ(size_class_of_page(h, 4), 3);
}

// Bad arguments raise std::invalid_argument rather than an engine fault. Region 3 at [1, 5) is
// malformed because four blocks are no whole number of class 3 pages. Class 0 is refused by
// alloc_page_place, although place_page accepts it to take a page out of the file.
TEST(PagePlacement, CallerBugsAreRejected) {
  TableFileHeader broken = header_with({{1, 0, 1}, {3, 1, 5}});  // 4 blocks in class 3
  TableFileHeader fine;
  PageMoves moves;
  std::int64_t counter = 0;
  EXPECT_THROW(alloc_page_place(broken, 1, moves), std::invalid_argument);
  EXPECT_THROW(compact_regions(broken, moves), std::invalid_argument);
  EXPECT_THROW(alloc_page_place(fine, 0, moves), std::invalid_argument);
  EXPECT_THROW(alloc_page_place(fine, 60, moves), std::invalid_argument);
  EXPECT_THROW(place_page(fine, -1, 60, counter, moves), std::invalid_argument);
  EXPECT_TRUE(moves.empty());
}

TEST(PagePlacement, SlideDownFailsWithoutChangeWhenRegionOneIsReached) {
  TableFileHeader h = header_with({{1, 0, 1}, {2, 2, 4}, {3, 4, 7}});
  const TableFileHeader before = h;
  PageMoves moves;
  EXPECT_FALSE(slide_down_for_gap(h, 2, 3, moves));  // only 1 free block below region 2
  EXPECT_EQ(h, before);
  EXPECT_TRUE(moves.empty());
  // There is no region below class 1 to move, so any room asked for here is out of reach. A
  // request for zero blocks succeeds without a move.
  EXPECT_FALSE(slide_down_for_gap(h, 0, 1, moves));
  EXPECT_TRUE(slide_down_for_gap(h, 2, 0, moves));
  EXPECT_TRUE(moves.empty());
}

TEST(PagePlacement, RandomSequencesKeepEveryInvariant) {
  // The fixed seed makes the generator repeat its sequence, though another standard library may
  // map it to other classes and steps.
  std::mt19937 rng(20261221);
  FileModel file;
  std::vector<int> live;
  int compactions = 0, resizes = 0, removals = 0;
  auto pick_class = [&] {
    // Seven in ten pages get a class from 1 to 5, so that small regions hold several pages, while
    // the rest spread over all classes up to 59.
    return std::uniform_int_distribution<int>(0, 9)(rng) < 7 ? std::uniform_int_distribution<int>(1, 5)(rng)
                                                              : std::uniform_int_distribution<int>(1, 59)(rng);
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    if (roll < 3) {
      file.compact();
      ++compactions;
      // No page of a class above 1 could slide further down.
      for (int k = 2; k <= kMaxSizeClass; ++k) {
        const std::uint32_t gap = file.header.region_start[k] - file.header.region_end[k - 1];
        const std::uint32_t size = file.header.region_end[k] - file.header.region_start[k];
        // A region with at most one page must touch the region below, so its gap has to be 0; one
        // with more pages may keep up to k - 1 free blocks. The subtraction is unsigned, so
        // overlapping regions would wrap to a huge gap and fail too.
        EXPECT_LT(gap, size <= static_cast<std::uint32_t>(k) ? 1u : static_cast<std::uint32_t>(k)) << k;
      }
    } else if (live.empty() || (roll < 50 && live.size() < 120)) {
      live.push_back(file.add_page(pick_class()));
    } else {
      const std::size_t at = std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng);
      if (roll < 75) {
        file.remove(live[at]);
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        ++removals;
      } else {
        file.place(live[at], pick_class());
        ++resizes;
      }
    }
    file.check();
    // Stops at the first broken step, since later ones would only repeat the damage; the trace
    // names the step.
    if (::testing::Test::HasFailure()) return;
  }
  // Guards against a sequence that passes without having exercised these operations.
  EXPECT_GT(compactions, 0);
  EXPECT_GT(removals, 0);
  EXPECT_GT(resizes, 0);
}

}  // namespace
}  // namespace brenvik::table
