#pragma once
// The parts of the driver's options that reach into the open table (FLAGS,
// PNM, PNMQ): hooks over the table layer, given to the option state before
// a SEND or a driver string is applied.

#include "drivers/table_driver/driver_operation.h"

namespace brenvik::table_driver {

// Sets the hooks for the block's table as it is now (none while closed).
void refresh_option_hooks(Operation& op);

}  // namespace brenvik::table_driver
