#pragma once
// What the file handlers share: the driver's pause given to the table
// file's lock waits, whether another opener holds a file, the table lock's
// one attempt, a pause between attempts that leaves the driver, and the
// whole-file COPY and RENAME.

#include <string>

#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

// Whether another handle (of this process or another) has `path` open with
// a share mode, as every table file opener does. A file that is missing or
// cannot be probed is held by nobody.
bool held_by_another_opener(const std::string& path);

// One attempt at the open table's lock: 0, 32 when another opener holds
// it, 37 without an open table, or the system error.
int lock_table_once(Operation& op);

// Leaves the driver for 1 to 10 ms; false when, meanwhile, the file lost
// the block the operation works on (another thread closed or destroyed it).
bool pause_and_check(Operation& op);

// COPY and RENAME of the whole physical file, the target popped from the
// value stack. A table inside a file ("\!" in either name) is copied table
// by table instead (driver_table_copy.h); given one, this answers 80.
int copy_or_rename_whole_file(Operation& op, bool rename);

}  // namespace brenvik::table_driver
