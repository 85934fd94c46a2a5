/*
 * Probes for other openers of a table file, makes single attempts at its table lock, and copies or
 * renames the file as a whole. The lock handlers alternate an attempt with a pause, so other
 * threads can enter the driver in between. Copy and rename settle both paths and probe for openers
 * before they change the disk.
 */
#include "drivers/table_driver/driver_file_access.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "drivers/base/driver_binding.h"
#include "drivers/table/tables/table_name.h"
#include "drivers/table_driver/driver_locks.h"
#include "platform/file_port.h"
#include "runtime/driver_names.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver {
namespace {

namespace stdfs = std::filesystem;

bool names_a_table(std::string_view name) { return table::table_separator_at(name) != std::string_view::npos; }

}  // namespace

bool held_by_another_opener(const std::string& path) {
  platform::FilePort probe;
  const std::error_code ec = probe.open(path, platform::FileAccess::kRead, platform::FileDisposition::kOpenExisting,
                                        platform::FileShare::kDenyAll);
  // Only a sharing conflict counts; a missing path or a refused permission also fails the open but
  // answers false.
  return ec == std::errc::device_or_resource_busy;
}

int lock_table_once(Operation& op) {
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return runtime::kFileNotOpen;
  const int rc = table->file->take_lock(table->table);
  // Three codes for a lock held elsewhere become the one code on which the lock handlers retry.
  if (rc == runtime::kRecordNotAvailable || rc == EAGAIN || rc == EACCES) return runtime::kFileAlreadyLocked;
  return rc;
}

bool pause_and_check(Operation& op) {
  pause_outside_driver(retry_pause());
  // Another thread may have detached the block during the pause, so after false op.block must not
  // be used.
  return drivers::attached_block(op.file) == op.block;
}

int copy_or_rename_whole_file(Operation& op, bool rename) {
  const std::string source_name = op.block->file_name.value_or(std::string());
  const std::string target_name = table::copy_target_name(op.first);
  if (names_a_table(source_name) || names_a_table(target_name)) return runtime::kUnsupportedFileDriverFunction;
  const runtime::CheckedName source = runtime::check_name(source_name, ".BQT");
  if (source.error != 0) return source.error;
  std::string target_path;
  if (runtime::path_is_directory(target_name)) {
    // Copying orders.BQT to the directory backup gives backup/orders.BQT.
    target_path = (stdfs::path(runtime::with_linux_separators(target_name)) / stdfs::path(source.path).filename()).string();
  } else {
    const runtime::CheckedName target = runtime::check_name(target_name, ".BQT");
    if (target.error != 0) return target.error;
    target_path = target.path;
  }
  std::error_code ec;
  if (!stdfs::exists(source.path, ec)) return runtime::kFileNotFound;
  // Only a rename takes the source away, so only a rename probes it; both operations replace the
  // target.
  if (rename && held_by_another_opener(source.path)) return runtime::kAccessDenied;
  if (held_by_another_opener(target_path)) return runtime::kAccessDenied;
  if (rename) {
    stdfs::rename(source.path, target_path, ec);
  } else {
    stdfs::copy_file(source.path, target_path, stdfs::copy_options::overwrite_existing, ec);
  }
  if (ec) return ec == std::errc::permission_denied ? runtime::kAccessDenied : runtime::kFileSystemError;
  return 0;
}

}  // namespace brenvik::table_driver
