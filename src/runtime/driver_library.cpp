/*
 * Opens a driver library and looks up its entry, reporting failure as text, and builds the path of
 * an installed library.
 */
#include "runtime/driver_library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace brenvik::runtime {

DriverLoad load_driver_entry(const std::string& library_path, const std::string& entry_name) {
  DriverLoad load;
  // RTLD_NOW makes unresolved functions fail here, not during a later driver call.
  void* library = ::dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    load.error = "cannot load " + library_path + (why != nullptr ? std::string(": ") + why : std::string());
    return load;
  }
  void* entry = ::dlsym(library, entry_name.c_str());
  if (entry == nullptr) {
    load.error = library_path + " has no entry " + entry_name;
    ::dlclose(library);
    return load;
  }
  load.entry = reinterpret_cast<DriverEntry>(entry);
  return load;
}

std::string installed_driver_library(const std::string& file_name) {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return file_name;
  // readlink adds no terminating zero, so the length comes from n.
  std::string path(self, static_cast<std::size_t>(n));
  // /opt/x/bin/run is cut to /opt/x/bin/, giving /opt/x/bin/../lib/ plus the name.
  path.erase(path.find_last_of('/') + 1);
  return path + "../lib/" + file_name;
}

}  // namespace brenvik::runtime
