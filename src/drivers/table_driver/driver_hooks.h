#pragma once
// What the entry asks of the record and file handlers besides running them:
// the table layer's end-of-operation step, the position of the record just
// read, the key a failed ADD or PUT duplicates, and the close that DESTROY
// and the damage path need.

#include <optional>
#include <string>

#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

// The table layer's end of operation (commit unless streaming, BLOB
// touched flags); answers 0 or the commit's error. Engine faults go up.
int after_operation(Operation& op);

// The position string of the current record in `key`'s order (record order
// when null); none when no record is current.
std::optional<std::string> current_record_position(Operation& op, drivers::DrvKCB* key);

// The first key (neither DUP nor INDEX) whose value in the record buffer
// another record has; the current record is ignored when asked.
drivers::DrvKCB* duplicated_key(Operation& op, bool ignore_current);

}  // namespace brenvik::table_driver
