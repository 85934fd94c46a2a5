#pragma once
// The count entries of a table: one for its records (index 243) and one per
// key (index = key number). Each holds a number of entries and a second word:
// a key's build marker (the first record number not yet in the key, 0 when
// the key is complete), or for the records a free value of the table that
// the driver option FLAGS reads and sets.
//
// Counts change in place: the entry is replaced with the new words, which
// makes its page dirty. All of these need the file out of read state except
// count_entries.

#include <cstdint>

#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/entry_cursor.h"

namespace brenvik::table {

// The entries counted at `index`; 0 when the count entry is missing.
std::uint32_t count_entries(BTree& tree, std::uint32_t table, std::uint8_t index);
// Whether the count entry exists.
bool has_count_entry(BTree& tree, std::uint32_t table, std::uint8_t index);

// Adds `n` to the count (add) or takes `n` from it (not add) and answers the
// new count; 0, changing nothing, when the entry is missing. A count never
// goes below 0 or above 0xFFFFFFFF: a change that would leave that range is
// status::kCountOutOfRange (the stored count no longer matches the entries).
std::uint32_t adjust_count(BTree& tree, std::uint32_t table, std::uint8_t index, std::uint32_t n, bool add);

// The same through a cursor kept on that count entry (a table's or key's
// count cursor): while the entry's page stays in memory, as through a whole
// transaction, it is neither searched for nor found again. A cursor that
// lost the entry is set on it again and the count found through `tree`.
std::uint32_t adjust_count(EntryCursor& cursor, BTree& tree, std::uint32_t table, std::uint8_t index,
                           std::uint32_t n, bool add);

// Creates the count entry when missing (count 0, marker 0). With `lower`, r
// becomes the smaller of r and the stored marker, 0 counting as infinite (so
// r = 0 only reads the marker); the marker becomes r when it differs. Answers
// r, or 0 when no entry could be had.
std::uint32_t set_build_marker(BTree& tree, std::uint32_t table, std::uint8_t index, std::uint32_t r, bool lower);

// Inserts a count entry (count 0, second word 0) unless one exists; answers
// whether the entry exists afterwards.
bool add_count_entry(BTree& tree, std::uint32_t table, std::uint8_t index);

}  // namespace brenvik::table
