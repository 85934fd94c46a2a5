/*
 * Supports the shared driver entry: one mutex guards the control-block link of files that threads
 * share, the FILE's names are copied into the block again for certain operations, and an error
 * gets the name it reports. The entry asks reloads_names first and calls reload_names only while
 * the file is closed.
 */
#include "drivers/flatfile/flat_file_entry.h"

#include <initializer_list>
#include <mutex>

namespace brenvik::flatfile {
namespace {

bool is_one_of(std::int32_t opcode, std::initializer_list<int> codes) {
  for (int code : codes)
    if (code == opcode) return true;
  return false;
}

std::mutex& link_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

namespace entry_detail {

LinkGuard::LinkGuard(const runtime::FileControlBlock& file) {
  // A file with THREAD leaves lock_ empty. The mutex is not recursive, so one thread must not nest
  // two guards.
  if ((file.attributes & runtime::kFileThread) == 0) lock_.emplace(link_mutex());
}

bool reloads_names(std::int32_t opcode) {
  return is_one_of(opcode, {3, 9, 10, 13, 23, 25, 26, 37, 38, 48, 52, 60, 72});
}

void reload_names(drivers::DrvFCB& block) {
  const runtime::FileControlBlock& file = *block.file;
  // A fixed name, or an empty one in the FILE, leaves the block's value alone.
  if ((block.fixed_names & drivers::fixed_name::kFileName) == 0 && file.file_name_length != 0)
    block.file_name = runtime::make_cstring(file.file_name, file.file_name_length);
  if ((block.fixed_names & drivers::fixed_name::kOwner) == 0 && file.owner_length != 0)
    block.owner = drivers::SecretText::from_name(file.owner, file.owner_length);
  if ((block.fixed_names & drivers::fixed_name::kDriverString) == 0 && file.driver_string_length != 0)
    block.driver_string = runtime::make_cstring(file.driver_string, file.driver_string_length);
}

std::string error_file_name(const runtime::FileControlBlock& file, const drivers::DrvFCB* block) {
  if (block != nullptr && block->file_name) return *block->file_name;
  return runtime::make_cstring(file.file_name, file.file_name_length).value_or(std::string());
}

}  // namespace entry_detail
}  // namespace brenvik::flatfile
