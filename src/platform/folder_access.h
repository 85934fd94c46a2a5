#pragma once
// Whether the program may write in a folder: its permissions for this
// process and a file system mounted read-only both count.

#include <string>

namespace brenvik::platform {

// The folder of `path` (relative paths against the start directory), ending
// in "/".
std::string folder_of(const std::string& path);

// False when nothing can be created or written in `folder`.
bool folder_writable(const std::string& folder);

}  // namespace brenvik::platform
