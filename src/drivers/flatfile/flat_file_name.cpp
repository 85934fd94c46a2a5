/*
 * Turns a FILE's name into the normalised full path that is opened, and writes the caller's string
 * only on success, so a failed call leaves it unchanged.
 */
#include "drivers/flatfile/flat_file_name.h"

#include <filesystem>
#include <system_error>

#include "drivers/flatfile/flat_file_open_mode.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile {

int resolve_file_name(const std::string& name, std::string& full_path) {
  if (!open_mode::usable_name(name)) return runtime::kInvalidFilename;
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(name, error);
  if (error) return runtime::kInvalidFilename;
  std::string resolved = path.lexically_normal().string();
  // Measured after normalising, so "a/../b" counts without its dropped part; 259 characters pass,
  // 260 answer 45.
  if (resolved.size() >= kMaxPathLength) return runtime::kInvalidFilename;
  full_path = std::move(resolved);
  return 0;
}

int resolve_file_name(const drivers::DrvFCB& block, std::string& full_path) {
  if (!block.file_name || block.file_name->empty()) return runtime::kInvalidFilename;
  return resolve_file_name(*block.file_name, full_path);
}

}  // namespace brenvik::flatfile
