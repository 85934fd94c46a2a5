/*
 * Cuts a path to its folder by text alone and tests a folder's permissions with access.
 */
#include "platform/folder_access.h"

#include <unistd.h>

#include "platform/system_dirs.h"

namespace brenvik::platform {

std::string folder_of(const std::string& path) {
  std::string full = !path.empty() && path.front() == '/' ? path : start_dir() + path;
  const std::size_t slash = full.rfind('/');
  // The slash stays: "/a/b.txt" gives "/a/", and "/b" gives "/".
  return slash == std::string::npos ? std::string("./") : full.substr(0, slash + 1);
}

bool folder_writable(const std::string& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

}  // namespace brenvik::platform
