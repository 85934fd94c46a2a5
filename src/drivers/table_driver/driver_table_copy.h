#pragma once
// COPY and RENAME of one table inside a table file ("\!" in the file's name
// or in the target), the target popped from the value stack.

#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

// Whether COPY or RENAME of the block's file to `target` works table by
// table: either name has a "\!" table part.
bool copies_table_wise(const Operation& op);

// The source table (the block's name) is copied or renamed into the target
// file under the target's table name (table_copy.h). The target file is
// opened with create, deny none, read/write; the source table by the table
// layer with read/write, deny none. Answers 0 or the first error; a target
// file that did not exist before and got nothing is removed again.
int copy_or_rename_table(Operation& op, bool rename);

}  // namespace brenvik::table_driver
