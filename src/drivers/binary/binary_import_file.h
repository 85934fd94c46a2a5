#pragma once
// SEND "IMPORTFILE" on the binary driver: a record of fixed fields has no
// declaration stored with it to describe, so the import is refused.

#include "drivers/binary/binary_operation.h"

namespace brenvik::binary {

// 37, open or not; on a file that is not open the tool's warning box "File
// Import" says so first.
int refuse_import_file(Operation& op);

}  // namespace brenvik::binary
