#pragma once
// A table's collating sequence as it stores it: the image its keys were built
// with and whether its text is stored in the OEM code page. Opening a table
// takes both from here, so the declaration in hand cannot change the order of
// the stored keys or the code page of the stored text.

#include <cstdint>
#include <optional>

#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/page_entry.h"
#include "runtime/collating_sequence.h"

namespace brenvik::table {

// The data's size: the OEM flag byte, then the image.
inline constexpr std::size_t kCollationDataSize = 1 + runtime::kCollationImageBytes;

struct StoredCollation {
  bool oem = false;
  runtime::CollationImage image{};
};

PageEntry collation_entry(std::uint32_t table, const StoredCollation& collation);
// Reads a collation entry's data. Data shorter than kCollationDataSize
// raises kCollationEntryShort; bytes past it are ignored.
StoredCollation parse_collation(ByteView data);

// The table's stored collation, or none when it has no entry.
std::optional<StoredCollation> find_collation(BTree& tree, std::uint32_t table);
// Inserts the entry (706 when the table has one already).
void store_collation(BTree& tree, std::uint32_t table, const StoredCollation& collation);
// Answers whether there was one to delete.
bool delete_collation(BTree& tree, std::uint32_t table);

}  // namespace brenvik::table
