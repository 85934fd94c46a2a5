/*
 * Answers from a file's name entries which table name follows a given one and which number belongs
 * to a name. No position is kept between calls, so a caller lists the tables by passing back the
 * last name it received.
 */
#include "drivers/table/tables/table_listing.h"

#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {

std::optional<std::string> next_table_name(TableFile& file, std::optional<std::string_view> after) {
  BTree tree(file);
  const Bytes from = after && !after->empty() ? table_name_key(*after) : Bytes{entry_kind::kTableName};
  const TreeEntry* next = tree.find_next_entry(from);
  if (next == nullptr) return std::nullopt;
  ByteView key = next->key();
  // The entry that follows may be of another kind, which means the names have run out. A key of
  // one byte would carry no name.
  if (key.size() < 2 || key[0] != entry_kind::kTableName) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(key.data() + 1), key.size() - 1);
}

std::optional<std::uint32_t> find_table_number(TableFile& file, std::string_view table) {
  BTree tree(file);
  const TreeEntry* found = tree.find_entry(table_name_key(table));
  if (found == nullptr) return std::nullopt;
  auto number = parse_table_name_data(found->data());
  // A table's entries begin with its number, high byte first, so a number whose top byte reached
  // kTableName would mix them with the name entries.
  if (!number || (*number >> 24) >= entry_kind::kTableName) {
    raise_engine_fault(status::kBadTableNameEntry, "table name entry without a table number");
  }
  return number;
}

}  // namespace brenvik::table
