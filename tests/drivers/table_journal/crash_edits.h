#pragma once
// Changes to a table file described as data, so that one list both drives
// the engine and gives the content it must end with.

#include <cstdint>
#include <map>
#include <vector>

#include "drivers/table/store/btree.h"
#include "drivers/table_journal/crash_table_state.h"

namespace brenvik::table::crash {

struct Edit {
  enum class Kind { insert, replace, remove };
  Kind kind = Kind::insert;
  std::uint32_t table = 7;
  std::uint32_t record = 0;
  std::size_t size = 0;       // record image length (insert, replace)
  std::uint32_t version = 0;  // varies the bytes of a replaced image
};

// Deterministic record bytes: every fourth record is one long run (so its
// page packs), the others are noise.
PageEntry edit_entry(const Edit& edit);

// `count` inserts of records first, first + step, ...
std::vector<Edit> inserts(std::uint32_t first, std::uint32_t count, std::size_t size, std::uint32_t step = 1);

void apply_edits(BTree& tree, const std::vector<Edit>& edits);

// The content a file holding `before` shows after the edits.
Entries edited(const Entries& before, const std::vector<Edit>& edits);

}  // namespace brenvik::table::crash
