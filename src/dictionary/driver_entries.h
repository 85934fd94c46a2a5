#pragma once
// The driver entries the program's files are opened through, by driver name
// ("BRISQUET", "ASCII", "DOS", "BASIC"). The program (and a test) registers
// the entries it links before the first thread makes its dictionary; a file
// whose driver is not registered is a wiring fault.

#include <string_view>

#include "runtime/file_control_block.h"

namespace brenvik::dictionary {

void register_driver_entry(std::string_view driver, runtime::DriverEntry entry);
// Null when none is registered under the name.
runtime::DriverEntry driver_entry(std::string_view driver);

}  // namespace brenvik::dictionary
