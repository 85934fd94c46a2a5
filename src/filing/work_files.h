#pragma once
// The files a filing run writes: removed before a run writes them again,
// written under temporary names owner-only (the interim return and the XML
// return hold social insurance numbers) and put under their names only when
// whole, and never written by two runs at once.

#include <string>
#include <system_error>

#include "platform/file_port.h"

namespace brenvik::filing {

// Removes `path` when it exists; a missing file is no error.
std::error_code remove_file(const std::string& path);

// The lock file of the filing runs in a folder.
inline constexpr const char* kFilingLockName = "RCFiling.lck";

// Held for the length of a filing run over the work files of `folder`: a
// second run (another station or another window) does not get it and must
// touch nothing. The lock goes with the object (or the process).
class FilingRunLock {
 public:
  explicit FilingRunLock(const std::string& folder);
  FilingRunLock(const FilingRunLock&) = delete;
  FilingRunLock& operator=(const FilingRunLock&) = delete;
  bool held() const { return held_; }

 private:
  platform::FilePort port_;
  bool held_ = false;
};

}  // namespace brenvik::filing
