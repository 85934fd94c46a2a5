/*
 * Keeps a table's collation as one B-tree entry under collation_key, so that storing, finding and
 * deleting need only the table number. collation_entry lays the data out as a flag byte followed
 * by the image and parse_collation reads the same layout back, so the two must change together.
 */
#include "drivers/table/tables/collation_entry.h"

#include <algorithm>
#include <string>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {

PageEntry collation_entry(std::uint32_t table, const StoredCollation& collation) {
  Bytes data(kCollationDataSize);
  data[0] = collation.oem ? 1 : 0;
  std::copy(collation.image.begin(), collation.image.end(), data.begin() + 1);
  return PageEntry::from_parts(collation_key(table), data);
}

StoredCollation parse_collation(ByteView data) {
  if (data.size() < kCollationDataSize) {
    // Checked before any byte is read: the copy below takes a fixed length and does not look at
    // the size again.
    raise_engine_fault(status::kCollationEntryShort,
                       "collation entry of " + std::to_string(data.size()) + " bytes");
  }
  StoredCollation out;
  out.oem = data[0] != 0;
  std::copy(data.begin() + 1, data.begin() + static_cast<std::ptrdiff_t>(kCollationDataSize), out.image.begin());
  return out;
}

std::optional<StoredCollation> find_collation(BTree& tree, std::uint32_t table) {
  const TreeEntry* found = tree.find_entry(collation_key(table));
  if (found == nullptr) return std::nullopt;
  return parse_collation(found->data());
}

void store_collation(BTree& tree, std::uint32_t table, const StoredCollation& collation) {
  tree.insert_entry(collation_entry(table, collation));
}

bool delete_collation(BTree& tree, std::uint32_t table) { return tree.delete_entry(collation_key(table)); }

}  // namespace brenvik::table
