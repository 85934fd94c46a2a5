/*
 * Maps a std::error_code to a Windows system error number with one switch over errno values,
 * several of which may share an answer.
 */
#include "platform/system_error_number.h"

#include <errno.h>

namespace brenvik::platform {

int to_system_error_number(std::error_code error) noexcept {
  namespace n = system_error_number;
  if (!error) return 0;
  // Only these two categories are taken to carry errno values. A code from another category could
  // equal an errno by chance, so it is answered before the switch.
  if (error.category() != std::generic_category() && error.category() != std::system_category()) {
    return n::kAccessDenied;
  }
  switch (error.value()) {
    case ENOENT: return n::kFileNotFound;
    // A part of the path that should be a directory is something else, hence path rather than file
    // not found.
    case ENOTDIR: return n::kPathNotFound;
    case ELOOP: return n::kBadPathname;
    case ENAMETOOLONG: return n::kInvalidName;
    case EMFILE:
    case ENFILE: return n::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return n::kAccessDenied;
    case EBADF: return n::kInvalidHandle;
    case ENOMEM: return n::kNotEnoughMemory;
    case EBUSY: return n::kSharingViolation;
    case EAGAIN: return n::kLockViolation;  // only byte-range locks answer it here
    case EEXIST: return n::kFileExists;
    case EINVAL:
    case EOVERFLOW: return n::kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return n::kDiskFull;
    case EIO: return n::kIoDevice;
    default: return n::kAccessDenied;
  }
}

}  // namespace brenvik::platform
