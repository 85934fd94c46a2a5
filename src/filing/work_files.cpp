/*
 * Both functions report failure through the returned code, so a caller tests it as a condition:
 * true means failure.
 */
#include "filing/work_files.h"

#include <filesystem>

#include "platform/owner_only_file.h"

namespace brenvik::filing {

std::error_code remove_file(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  return ec;
}

std::error_code create_owner_only(const std::string& path) { return platform::create_owner_only_file(path); }

}  // namespace brenvik::filing
