/*
 * Keeps one process-wide map from driver name to entry, guarded by a mutex for both registration
 * and lookup.
 */
#include "dictionary/driver_entries.h"

#include <map>
#include <mutex>
#include <string>

namespace brenvik::dictionary {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, runtime::DriverEntry, std::less<>> entries;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void register_driver_entry(std::string_view driver, runtime::DriverEntry entry) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // Registering a name again replaces its entry.
  r.entries[std::string(driver)] = entry;
}

runtime::DriverEntry driver_entry(std::string_view driver) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // The map's std::less<> allows this search without building a string.
  const auto it = r.entries.find(driver);
  return it != r.entries.end() ? it->second : nullptr;
}

}  // namespace brenvik::dictionary
