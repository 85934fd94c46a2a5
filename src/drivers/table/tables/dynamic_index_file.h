#pragma once
// The memory-only table files of dynamic indexes. Such a file is never
// opened on disk and never committed: its pages stay dirty in its cache until
// the index is built again, its table's entries are deleted or the table is
// closed. Each belongs to one key block (which never moves while bound).

#include "drivers/base/driver_control_block.h"
#include "drivers/table/journal/table_file.h"

namespace brenvik::table {

// A fresh, empty file for the key, out of read state, replacing (and
// freeing) the one it had.
TableFile& renew_dynamic_index_file(const drivers::DrvKCB& key);
// The key's file, or null when it has none.
TableFile* dynamic_index_file(const drivers::DrvKCB& key);
// Frees the key's file; nothing when it has none. Detach the key's state
// from it first.
void drop_dynamic_index_file(const drivers::DrvKCB& key);

}  // namespace brenvik::table
