#pragma once
// Removing a table's entries wholesale.

#include <cstddef>
#include <cstdint>

#include "drivers/table/journal/table_file.h"

namespace brenvik::table {

// Deletes every entry that carries the table number (records, keys, counts,
// definition, collation, memo chunks), from the greatest down, and answers
// how many went. Name entries are the file's, not the table's: they stay.
// The file must be out of read state (the B-tree refuses otherwise).
std::size_t delete_all_of_table(TableFile& file, std::uint32_t table);

}  // namespace brenvik::table
