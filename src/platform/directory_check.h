#pragma once
// Whether a directory can hold the program's tables: it exists, is a
// directory, and the process may create files in it.

#include <string_view>
#include <system_error>

namespace brenvik::platform {

// Empty when usable; else the reason (ENOENT, ENOTDIR, EACCES, ...).
std::error_code usable_directory(std::string_view path);

}  // namespace brenvik::platform
