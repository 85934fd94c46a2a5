#pragma once
// The table layer's side of SEND "IMPORTFILE": asks for a table file when the
// block names none (the development tool's file dialog, with an owner field),
// lets the user pick one of its tables when the name addresses none, and
// opens that table read-only without a declaration, so that its stored
// definition becomes the block's fields, keys and memos; the table is then
// closed again. A name that cannot be opened (2, 3, 5, 36) before the dialog
// was shown shows it once and tries again.

#include "drivers/base/driver_control_block.h"
#include "drivers/table_driver/options/table_driver_option.h"

namespace brenvik::table {

// Answers 0 (the block keeps the chosen name, which is also this thread's
// last opened table file), 37 when a dialog was cancelled, or the open's
// error.
int import_table_front(drivers::DrvFCB& block, drivers::TableOptionState& options);

}  // namespace brenvik::table
