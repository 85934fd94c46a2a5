/*
 * Checks a directory in stages, so the first obstacle found decides the error code returned.
 */
#include "platform/directory_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace brenvik::platform {

std::error_code usable_directory(std::string_view path) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  const std::string p(path);
  struct stat st{};
  if (::stat(p.c_str(), &st) != 0) return {errno, std::generic_category()};
  if (!S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::not_a_directory);
  // X_OK counts too, since creating an entry needs search permission as well as write permission.
  if (::access(p.c_str(), W_OK | X_OK) != 0) return {errno, std::generic_category()};
  return {};
}

}  // namespace brenvik::platform
