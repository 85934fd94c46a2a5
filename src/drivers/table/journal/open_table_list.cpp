#include "drivers/table/journal/open_table_list.h"

#include <algorithm>
#include <cctype>

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table/store/engine_fault.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

bool same_name(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

OpenTableFileList::~OpenTableFileList() { free_all(); }

OpenTableFileList::Opened OpenTableFileList::open_shared(const std::string& name, int mode, const FileKey& key) {
  const OwnerDigest owner = key.digest();
  for (Item& item : items_) {
    if (same_name(item.name, name)) {
      // Another owner would read the open file's plain pages without ever
      // deciphering its header: refuse it as its own open would.
      if (item.owner != owner) return {nullptr, runtime::kInvalidDataFile};
      ++item.users;
      return {item.file.get(), item.file->reopen(mode)};
    }
  }
  items_.insert(items_.begin(), Item{name, std::make_unique<TableFile>(), 1, owner});
  TableFile* file = items_.front().file.get();
  return {file, file->open(name, mode, key)};
}

int OpenTableFileList::release(TableFile& file) {
  const auto it = std::find_if(items_.begin(), items_.end(), [&](const Item& item) { return item.file.get() == &file; });
  if (it == items_.end()) return 0;
  if (it->users > 1) {
    --it->users;
    return file.usable() ? file.end_access() : 0;
  }
  std::unique_ptr<TableFile> owned = std::move(it->file);
  items_.erase(it);
  return owned->close();
}

void OpenTableFileList::free_all() {
  // A file left inside a transaction (its commit failed) could not close:
  // the transaction is over with its files, so its changes are rolled back.
  const std::vector<TableFile*> joined = transaction_files();
  const bool in_transaction = std::any_of(items_.begin(), items_.end(), [&](const Item& item) {
    return std::find(joined.begin(), joined.end(), item.file.get()) != joined.end();
  });
  if (in_transaction) rollback_transaction();
  // Closing may raise (a damaged page met by the final commit); the list is
  // emptied all the same, and each TableFile frees itself.
  std::vector<Item> items = std::move(items_);
  items_.clear();
  for (Item& item : items) {
    try {
      item.file->close();
    } catch (const EngineFault&) {
      // Nobody is left to answer: the file's changes are lost, as after a
      // failed commit.
    }
  }
}

int OpenTableFileList::users(const TableFile& file) const noexcept {
  for (const Item& item : items_) {
    if (item.file.get() == &file) return item.users;
  }
  return 0;
}

OpenTableFileList& OpenTableFileList::process_list() {
  // Statics end in the reverse order of their start: the transaction
  // bookkeeping starts first so that it is still there when the list frees
  // its files at exit.
  (void)transaction_files();
  static OpenTableFileList list;
  return list;
}

OpenTableFileList& OpenTableFileList::current_thread_list() {
  thread_local OpenTableFileList list;
  return list;
}

}  // namespace brenvik::table
