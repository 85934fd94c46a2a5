#pragma once
// COPY and RENAME of one table of a file into another file (or, for RENAME,
// within its own file).
//
// A copy never reuses the source's numbers: the target's serial counter
// hands out a new table number and then a shift, and every record number the
// table's entries carry (records, memo chunks, the record a key entry points
// at, a key's build marker) is moved up by the shift. The target's counter
// then stands at the highest number so made, so later records follow them.
// Everything lands in the target in one commit; a commit that fails leaves
// the target as it was.

#include <cstdint>
#include <string_view>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/engine_status.h"

namespace brenvik::table {

enum class TableCopyKind { copy, rename };

// Copies the table named `source_table` of `source` into `target` under the
// name `target_table` (both compared and stored in upper case). For a
// rename, each source entry goes once it is copied and the source's name
// entry goes too. A rename within one file (`source` and `target` the same
// object) only renames: the new name entry takes the table's own number.
//
// A table named `target_table` in the target is deleted first for a copy;
// for a rename it answers 5 and nothing changes. So does copying or renaming
// a table onto its own name.
//
// Answers 0; 2 when the source has no table of that name; 5 as above; the
// error of leaving read state; the target's commit error (its changes, and a
// rename's deletions in the source, are then abandoned); after a committed
// target, a rename's source commit error (the source then keeps the table).
// Both files are back in read state afterwards. An engine fault abandons
// the changes of the files this call changed and goes on up; so does 1173
// when a shifted record number would exhaust the target's serial counter.
int copy_table(TableFile& source, std::string_view source_table, TableFile& target, std::string_view target_table,
               TableCopyKind kind);

}  // namespace brenvik::table
