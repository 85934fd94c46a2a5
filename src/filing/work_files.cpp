/*
 * Removes old work files and keeps a second filing run out of a folder by an exclusive lock on one
 * byte of a shared lock file.
 */
#include "filing/work_files.h"

#include <filesystem>

namespace brenvik::filing {

std::error_code remove_file(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return ec;
}

FilingRunLock::FilingRunLock(const std::string& folder) {
  const std::string path = (std::filesystem::path(folder) / kFilingLockName).string();
  // The stations of an office share the folder through its group.
  if (port_.open(path, platform::FileAccess::kReadWrite, platform::FileDisposition::kOpenAlways, std::nullopt,
                 platform::kSharedTableMode))
    return;
  // The lock is tried without waiting; a station that does not get it closes the file and held()
  // stays false.
  held_ = !port_.lock(0, 1, platform::LockMode::kExclusive, platform::LockWait::kTry);
  if (!held_) (void)port_.close();
}

}  // namespace brenvik::filing
