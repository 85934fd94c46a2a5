#pragma once
// A file driver's library, loaded as the runtime loads the driver a file
// names: the library is opened once and stays loaded for the life of the
// process, and its entry is found by its exported name.

#include <string>

#include "runtime/file_control_block.h"

namespace brenvik::runtime {

struct DriverLoad {
  DriverEntry entry = nullptr;  // null when the library or its entry is missing
  std::string error;            // what went wrong, for the user
};

DriverLoad load_driver_entry(const std::string& library_path, const std::string& entry_name);

}  // namespace brenvik::runtime
