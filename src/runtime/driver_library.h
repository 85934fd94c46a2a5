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

// A driver library as installed with the program: `file_name` in the lib
// folder beside the executable's bin folder; the bare name (for the
// loader's own search) when the executable's path cannot be read.
std::string installed_driver_library(const std::string& file_name);

}  // namespace brenvik::runtime
