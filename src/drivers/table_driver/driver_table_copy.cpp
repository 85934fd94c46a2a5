#include "drivers/table_driver/driver_table_copy.h"

#include <filesystem>
#include <system_error>

#include "drivers/table/journal/open_table_list.h"
#include "drivers/table/tables/table_copy.h"
#include "drivers/table/tables/table_name.h"
#include "drivers/table/tables/table_open.h"
#include "drivers/table_driver/driver_locks.h"
#include "drivers/table_driver/options/table_driver_option.h"

namespace brenvik::table_driver {
namespace {

namespace stdfs = std::filesystem;

bool names_a_table(std::string_view name) { return table::table_separator_at(name) != std::string_view::npos; }

// The block's thread attribute picks the list, so the target is shared with the same group of open
// files that the source's block belongs to.
table::OpenTableFileList& list_of(const drivers::DrvFCB& block) {
  return table::OpenTableFileList::for_file((block.attributes & drivers::fcb_attr::kThread) != 0);
}

// Mode of the target file: create, deny none, read/write.
constexpr int kTargetMode = table::kCreateTableMode;
// Mode of the source table: read/write (a rename deletes it), deny none.
constexpr int kSourceMode = 0x42;

// The target file, released (and removed again when this copy made it and
// left it empty) however the copy ends.
class TargetFile {
 public:
  TargetFile(table::OpenTableFileList& list, std::string path, const table::FileKey& key)
      : list_(list), path_(std::move(path)) {
    std::error_code ec;
    existed_ = stdfs::exists(path_, ec);
    opened_ = list_.open_shared(path_, kTargetMode, key);
  }
  ~TargetFile() { (void)release(); }
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  int answer() const { return opened_.answer; }
  // Valid only while answer() is 0 and release() hasn't run, because it dereferences the file.
  table::TableFile& file() { return *opened_.file; }

  // May be called twice: the pointer is cleared on the first call, so the destructor does nothing
  // after an explicit release. The explicit call exists to get the error, which the destructor has
  // to drop.
  int release() {
    if (opened_.file == nullptr) return 0;
    const int rc = list_.release(*opened_.file);
    opened_.file = nullptr;
    std::error_code ec;
    // Only a file that this copy created and that still has 0 bytes is removed. If its size can't
    // be read, it stays.
    if (!existed_ && stdfs::file_size(path_, ec) == 0 && !ec) stdfs::remove(path_, ec);
    return rc;
  }

 private:
  table::OpenTableFileList& list_;
  std::string path_;
  bool existed_ = false;
  table::OpenTableFileList::Opened opened_;
};

}  // namespace

bool copies_table_wise(const Operation& op) {
  return names_a_table(op.block->file_name.value_or(std::string())) ||
         names_a_table(table::copy_target_name(op.first));
}

int copy_or_rename_table(Operation& op, bool rename) {
  drivers::DrvFCB& block = *op.block;
  const table::ParsedTableName source = table::parse_table_name(block.file_name.value_or(std::string()));
  if (source.error != 0) return source.error;
  const table::ParsedTableName target = table::parse_table_name(table::copy_target_name(op.first));
  if (target.error != 0) return target.error;
  if (block.driver_string) drivers::apply_table_driver_string(block, op.state->options, *block.driver_string);

  // The target gets the source's owner and cipher settings.
  TargetFile target_file(list_of(block), target.file, table::file_key_of(block, op.state->options));
  if (target_file.answer() != 0) return target_file.answer();
  if (const int rc = table::open_table(block, kSourceMode, false, op.state->options); rc != 0) return rc;
  table::TableState& state = *op.table();
  int answer = 0;
  try {
    answer = table::copy_table(*state.file, source.table, target_file.file(), target.table,
                               rename ? table::TableCopyKind::rename : table::TableCopyKind::copy);
  } catch (...) {
    table::close_table(block);
    throw;
  }
  const int closed = table::close_table(block);
  const int released = target_file.release();
  if (answer == 0) answer = closed;
  if (answer == 0) answer = released;
  return answer;
}

}  // namespace brenvik::table_driver
