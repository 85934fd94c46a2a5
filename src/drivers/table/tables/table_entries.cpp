#include "drivers/table/tables/table_entries.h"

#include "drivers/table/store/btree.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/entry_cursor.h"

namespace brenvik::table {
namespace {

bool carries_table(ByteView key, std::uint32_t table) {
  return key.size() >= 4 && load_be32(key, 0) == table;
}

}  // namespace

std::size_t delete_all_of_table(TableFile& file, std::uint32_t table) {
  BTree tree(file);
  EntryCursor cursor(tree);
  // Just above the table's last entry: the next table number as a bare key.
  Bytes above;
  append_be32(above, table + 1);
  cursor.set(above);
  std::size_t deleted = 0;
  for (const TreeEntry* e = cursor.previous(); e != nullptr && carries_table(e->key(), table);
       e = cursor.current()) {
    cursor.remove();
    ++deleted;
  }
  return deleted;
}

}  // namespace brenvik::table
