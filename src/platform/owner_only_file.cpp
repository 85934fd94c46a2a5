#include "platform/owner_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace brenvik::platform {

std::error_code create_owner_only_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return {errno, std::generic_category()};
  // The umask may only take bits away; fchmod states the mode exactly.
  const int rc = ::fchmod(fd, 0600);
  const int saved = errno;
  ::close(fd);
  if (rc != 0) {
    ::unlink(path.c_str());
    return {saved, std::generic_category()};
  }
  return {};
}

}  // namespace brenvik::platform
