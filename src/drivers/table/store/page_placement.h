#pragma once
// Where pages lie in a table file. Pages of size class k fill region k of the
// header's size-class tables completely, slot after slot of k blocks from its
// start; the only free space is the gaps between regions. These operations
// change the region tables and answer the page moves that keep every region
// full.
//
// A page number is a block number, or a negative temporary number for a page
// that has no place yet. The operations do not touch pages: they append to a
// list of moves, and the caller applies them in list order with its MovePage
// (rehash the page under its new number, mark it dirty, and make the root or
// the parent's separator follow it). At the moment a move is applied its
// destination is free, apart from blocks the moved page itself occupies
// (a page slid up or down by less than its size).
//
// Every operation is all or nothing: when it raises, neither the header nor
// the move list has changed.

#include <cstdint>
#include <span>
#include <vector>

#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/file_header.h"

namespace brenvik::table {

struct PageMove {
  std::int64_t from = 0;
  std::int64_t to = 0;
  friend bool operator==(const PageMove&, const PageMove&) = default;
};

using PageMoves = std::vector<PageMove>;

// The class of the region holding `page`: 0 for a temporary (negative) number;
// engine status 1735 when no region holds it.
int size_class_of_page(const TableFileHeader& header, std::int64_t page);

// Finds a slot of `size_class` blocks (1 .. 59) for a new page and answers its
// first block. The gap below the region is used when the regions below can
// slide down far enough; otherwise the regions above slide up to make room at
// the region's end. Engine status 1782 when that would end past the last
// addressable block.
std::uint32_t alloc_page_place(TableFileHeader& header, int size_class, PageMoves& moves);

// Frees the slot that starts at `page`: the region's last page moves into it
// and the region shrinks by one slot. The caller has already dropped the page
// that lived there. Nothing for a temporary number; engine status 1735 when
// `page` is not the first block of a slot.
void free_page_place(TableFileHeader& header, std::int64_t page, PageMoves& moves);

// Gives `page` a slot of `size_class` (0 .. 59; 0 takes it out of the file)
// unless it already lies in that class's region, and answers its new number.
// A placed page first moves to a fresh temporary number (taken as
// --temporary_counter) and its old slot is freed.
std::int64_t place_page(TableFileHeader& header, std::int64_t page, int size_class,
                        std::int64_t& temporary_counter, PageMoves& moves);

// Closes the gaps left by freed slots, once per commit after every page has its
// place: for classes 2 .. 59 in order, a region of at most one page is moved
// down to the end of the region below; a larger one slides down one page at a
// time (last page to below its first) while the gap below it holds a page.
void compact_regions(TableFileHeader& header, PageMoves& moves);

// The two sliding steps behind alloc_page_place, for callers and tests that
// need one alone.
//
// Slides regions `region_class` and below down until the gap above region
// `region_class` is at least `need` blocks. Answers false, changing nothing,
// when the regions below cannot free that much (region 1 never moves down).
bool slide_down_for_gap(TableFileHeader& header, int region_class, std::uint32_t need, PageMoves& moves);
// Slides the regions above `region_class` up until the gap above it is at
// least `need` blocks. Engine status 1781 when `need` exceeds `region_class`,
// 1782 when a region would end past the last addressable block.
void slide_up_for_gap(TableFileHeader& header, int region_class, std::uint32_t need, PageMoves& moves);

// Where the page numbered `page` ends up after `moves` are applied in order.
std::int64_t follow_moves(std::int64_t page, std::span<const PageMove> moves);

}  // namespace brenvik::table
