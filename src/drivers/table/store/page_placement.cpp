#include "drivers/table/store/page_placement.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

namespace {

constexpr std::int64_t kUnbounded = std::numeric_limits<std::int64_t>::max();

void require_class(int size_class, int lowest, const char* what) {
  if (size_class < lowest || size_class > kMaxSizeClass) {
    throw std::invalid_argument(std::string(what) + ": size class " + std::to_string(size_class) +
                                " outside " + std::to_string(lowest) + " .. 59");
  }
}

// Works on a copy of the region tables and collects its moves apart, so that a
// fault half-way leaves the caller's header and move list as they were.
class Placer {
 public:
  explicit Placer(const TableFileHeader& header) : s_(header.region_start), e_(header.region_end) {
    // Only the region rules matter here; the journal and serial fields may be
    // mid-commit.
    TableFileHeader regions;
    regions.region_start = s_;
    regions.region_end = e_;
    if (const HeaderCheck check = check_table_header(regions); !check.ok()) {
      throw std::invalid_argument("page placement over broken region tables: " + check.detail);
    }
  }

  int class_of(std::int64_t page) const {
    if (page < 0) return 0;
    for (int k = 1; k <= kMaxSizeClass; ++k) {
      if (s_[k] <= page && page < e_[k]) return k;
    }
    raise_engine_fault(status::kBlockOutsideRegions, "block " + std::to_string(page) + " lies in no region");
  }

  // Step down: free room above region a by sliding it (and, first, the
  // regions below it as far as needed) down. Changes nothing when it fails.
  bool slide_down(int a, std::int64_t need) {
    if (a == 0) return false;
    const std::int64_t gap = gap_above(a);
    if (gap >= need) return true;
    // Region a moves in whole slots, so the room below it must be too.
    const std::int64_t slots = (need - gap + a - 1) / a;
    if (!slide_down(a - 1, slots * a)) return false;
    while (gap_above(a) < need) {
      move(std::int64_t{e_[a]} - a, std::int64_t{s_[a]} - a);  // for an empty region both are the same: no move
      s_[a] -= a;
      e_[a] -= a;
    }
    return true;
  }

  // Step up: make room above region k by sliding the regions above it up.
  void slide_up(int k, std::int64_t need) {
    if (need > k) {
      raise_engine_fault(status::kRoomAboveTooLarge, "room of " + std::to_string(need) +
                                                         " blocks asked above region " + std::to_string(k));
    }
    if (k >= kMaxSizeClass) return;
    const std::int64_t gap = gap_above(k);
    if (gap >= need) return;
    const int j = k + 1;
    if (size(j) > static_cast<std::uint32_t>(j)) {
      // Rotating the first page to the end lifts the region by j > need.
      slide_up(j, j);
      move(s_[j], e_[j]);
      shift(j, j);
    } else {
      // No page or one: lift it by exactly what is missing.
      const std::int64_t lift = need - gap;
      slide_up(j, lift);
      if (size(j) > 0) move(s_[j], std::int64_t{s_[j]} + lift);
      shift(j, lift);
    }
  }

  std::uint32_t alloc(int k) {
    if (slide_down(k - 1, k)) {
      s_[k] -= k;
      return s_[k];
    }
    slide_up(k, k);
    const std::uint32_t block = e_[k];
    e_[k] += k;
    return block;
  }

  void free(std::int64_t page) {
    if (page < 0) return;
    const int k = class_of(page);
    if ((page - s_[k]) % k != 0) {
      raise_engine_fault(status::kBlockOutsideRegions, "block " + std::to_string(page) +
                                                           " is not the first block of a page of class " +
                                                           std::to_string(k));
    }
    move(std::int64_t{e_[k]} - k, page);
    e_[k] -= k;
  }

  void compact() {
    for (int k = 2; k <= kMaxSizeClass; ++k) {
      const std::uint32_t region_size = size(k);
      if (region_size <= static_cast<std::uint32_t>(k)) {
        if (region_size > 0) move(s_[k], e_[k - 1]);
        s_[k] = e_[k - 1];
        e_[k] = s_[k] + region_size;
      } else {
        while (s_[k] - e_[k - 1] >= static_cast<std::uint32_t>(k)) {
          move(std::int64_t{e_[k]} - k, std::int64_t{s_[k]} - k);
          s_[k] -= k;
          e_[k] -= k;
        }
      }
    }
  }

  void move(std::int64_t from, std::int64_t to) {
    if (from != to) moves_.push_back({from, to});
  }

  // Hands the result over; the only growth check is here, since every
  // region ends at or below region 59's end.
  void publish(TableFileHeader& header, PageMoves& moves) const {
    if (e_[kMaxSizeClass] > kMaxBlockEnd) {
      raise_engine_fault(status::kFileSpaceExhausted,
                         "region 59 would end at block " + std::to_string(e_[kMaxSizeClass]) +
                             ", past the last addressable block " + std::to_string(kMaxBlockEnd));
    }
    header.region_start = s_;
    header.region_end = e_;
    moves.insert(moves.end(), moves_.begin(), moves_.end());
  }

 private:
  std::int64_t gap_above(int a) const {
    return a >= kMaxSizeClass ? kUnbounded : std::int64_t{s_[a + 1]} - std::int64_t{e_[a]};
  }
  std::uint32_t size(int k) const { return e_[k] - s_[k]; }
  void shift(int k, std::int64_t by) {
    s_[k] = static_cast<std::uint32_t>(s_[k] + by);
    e_[k] = static_cast<std::uint32_t>(e_[k] + by);
  }

  // Region ends stay at most 59 blocks past kMaxBlockEnd before publish
  // refuses them, far below the 32-bit limit.
  std::array<std::uint32_t, kSizeClassCount> s_;
  std::array<std::uint32_t, kSizeClassCount> e_;
  PageMoves moves_;
};

}  // namespace

int size_class_of_page(const TableFileHeader& header, std::int64_t page) { return Placer(header).class_of(page); }

std::uint32_t alloc_page_place(TableFileHeader& header, int size_class, PageMoves& moves) {
  require_class(size_class, 1, "alloc_page_place");
  Placer placer(header);
  const std::uint32_t block = placer.alloc(size_class);
  placer.publish(header, moves);
  return block;
}

void free_page_place(TableFileHeader& header, std::int64_t page, PageMoves& moves) {
  Placer placer(header);
  placer.free(page);
  placer.publish(header, moves);
}

std::int64_t place_page(TableFileHeader& header, std::int64_t page, int size_class,
                        std::int64_t& temporary_counter, PageMoves& moves) {
  require_class(size_class, 0, "place_page");
  Placer placer(header);
  if (placer.class_of(page) == size_class) return page;
  std::int64_t counter = temporary_counter;
  std::int64_t current = page;
  if (page >= 0) {
    current = --counter;
    placer.move(page, current);
    placer.free(page);
  }
  if (size_class > 0) {
    const std::uint32_t block = placer.alloc(size_class);
    placer.move(current, block);
    current = block;
  }
  placer.publish(header, moves);
  temporary_counter = counter;
  return current;
}

void compact_regions(TableFileHeader& header, PageMoves& moves) {
  Placer placer(header);
  placer.compact();
  placer.publish(header, moves);
}

bool slide_down_for_gap(TableFileHeader& header, int region_class, std::uint32_t need, PageMoves& moves) {
  require_class(region_class, 0, "slide_down_for_gap");
  Placer placer(header);
  if (!placer.slide_down(region_class, need)) return false;
  placer.publish(header, moves);
  return true;
}

void slide_up_for_gap(TableFileHeader& header, int region_class, std::uint32_t need, PageMoves& moves) {
  require_class(region_class, 1, "slide_up_for_gap");
  Placer placer(header);
  placer.slide_up(region_class, need);
  placer.publish(header, moves);
}

std::int64_t follow_moves(std::int64_t page, std::span<const PageMove> moves) {
  for (const PageMove& m : moves) {
    if (m.from == page) page = m.to;
  }
  return page;
}

}  // namespace brenvik::table
