/*
 * Translates between the open-mode word and the platform's terms: access and sharing on the way
 * in, system errors on the way out. It also rejects names the system cannot take before they are
 * used.
 */
#include "drivers/flatfile/flat_file_open_mode.h"

#include <filesystem>

#include "platform/system_error_number.h"

namespace brenvik::flatfile::open_mode {

namespace {

namespace sys = platform::system_error_number;

constexpr int kInvalidFilename = 45;

// ENOENT means "no such file" only when the folder exists; otherwise the
// runtime reports the path.
bool folder_exists(const std::string& name) {
  const std::filesystem::path parent = std::filesystem::path(name).parent_path();
  // A bare name lies in the current folder, which counts as existing.
  if (parent.empty()) return true;
  std::error_code ignored;
  return std::filesystem::is_directory(parent, ignored);
}

}  // namespace

platform::FileAccess access_of(int mode) noexcept {
  return (mode & kAccessMask) == kReadOnly ? platform::FileAccess::kRead : platform::FileAccess::kReadWrite;
}

platform::FileShare share_of(int mode) noexcept {
  // No sharing bits means the same as deny none; a value not listed falls to the strictest, deny
  // all.
  switch (mode & kSharingMask) {
    case 0:
    case kDenyNone: return platform::FileShare::kDenyNone;
    case kDenyWrite: return platform::FileShare::kDenyWrite;
    case kDenyRead: return platform::FileShare::kDenyRead;
    default: return platform::FileShare::kDenyAll;
  }
}

int open_error_number(const std::string& name, std::error_code error) {
  int number = platform::to_system_error_number(error);
  // Done before the switch, so a missing file in a missing folder answers as a missing path.
  if (number == sys::kFileNotFound && !folder_exists(name)) number = sys::kPathNotFound;
  switch (number) {
    case sys::kSharingViolation: return sys::kAccessDenied;
    case sys::kBadPathname: return sys::kPathNotFound;
    case sys::kInvalidName: return kInvalidFilename;
    default: return number;
  }
}

bool usable_name(const std::string& name) noexcept {
  // System calls that take C strings would end the name at an embedded zero character and reach
  // another file.
  return !name.empty() && name.find('\0') == std::string::npos;
}

}  // namespace brenvik::flatfile::open_mode
