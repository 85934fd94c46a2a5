/*
 * Creates, empties, deletes, copies and renames whole files. All but emptying work by name: the
 * name is resolved first, and a code from that step ends the operation before the disk is touched.
 * Emptying works on the open file in the driver state and updates that state to match.
 */
#include "drivers/flatfile/flat_file_whole_file.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "drivers/flatfile/flat_file_name.h"
#include "platform/file_port.h"
#include "platform/system_error_number.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile {
namespace {

namespace sen = platform::system_error_number;

// 2 for a missing file, 3 for a missing folder, else `other`.
int missing_or(const std::string& path, int other) {
  // Called only after an operation has failed, to find a more exact code. The folder is tested
  // first, because a file in a missing folder is missing too and would otherwise answer 2.
  std::error_code ignored;
  const std::filesystem::path p(path);
  if (!std::filesystem::exists(p.parent_path(), ignored)) return sen::kPathNotFound;
  if (!std::filesystem::exists(p, ignored)) return sen::kFileNotFound;
  return other;
}

}  // namespace

int create_flat_file(const drivers::DrvFCB& block) {
  if ((block.attributes & drivers::fcb_attr::kCreate) == 0) return runtime::kNoCreateAttribute;
  std::string path;
  if (int rc = resolve_file_name(block, path)) return rc;
  FlatFileBuffer file;
  const int rc = file.create(path, 0);
  // A negative answer carries no usable code and becomes 5; a positive one passes through.
  return rc < 0 ? runtime::kAccessDenied : rc;
}

int empty_flat_file(FlatFileDriverState& state) {
  if (!state.flat_file || !state.flat_file->is_open()) return runtime::kFileNotOpen;
  if (state.flat_file->truncate_at(0) != 0) return runtime::kAccessDenied;
  // The known length and the current record must follow the cut, or later calls would rely on
  // bytes that are gone.
  state.file_length = 0;
  state.set(driver_flag::kCurrentRecord, false);
  return 0;
}

int remove_flat_file(const drivers::DrvFCB& block) {
  std::string path;
  if (int rc = resolve_file_name(block, path)) return rc;
  const std::error_code error = platform::remove_unless_shared(path);
  if (!error) return 0;
  return missing_or(path, runtime::kAccessDenied);
}

int copy_flat_file(const drivers::DrvFCB& block, std::string_view target, bool rename) {
  std::string from;
  if (int rc = resolve_file_name(block, from)) return rc;
  std::string to;
  if (int rc = resolve_file_name(std::string(target), to)) return rc;
  std::error_code error;
  if (rename) {
    std::filesystem::rename(from, to, error);
  } else {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
  }
  if (!error) return 0;
  // Only the source is probed; trouble with the target shows through the system's number.
  const int code = missing_or(from, platform::to_system_error_number(error));
  // An error that maps to 0 would read as success, so it becomes 5.
  return code == 0 ? runtime::kAccessDenied : code;
}

}  // namespace brenvik::flatfile
