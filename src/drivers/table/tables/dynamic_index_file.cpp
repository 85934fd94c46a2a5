/*
 * Owns the memory files in one process-wide map, keyed by the key block's address and guarded by
 * one mutex. The lock covers the map only: a returned file is used outside it and lives until the
 * key's next renew or drop.
 */
#include "drivers/table/tables/dynamic_index_file.h"

#include <map>
#include <memory>
#include <mutex>

namespace brenvik::table {
namespace {

struct Files {
  std::mutex lock;
  std::map<const drivers::DrvKCB*, std::unique_ptr<TableFile>> by_key;
};

Files& files() {
  static Files f;
  return f;
}

}  // namespace

TableFile& renew_dynamic_index_file(const drivers::DrvKCB& key) {
  auto file = std::make_unique<TableFile>();
  file->set_read_state(false);
  // Taken before the move; the file keeps its heap address when the map becomes its owner.
  TableFile& out = *file;
  // Declared outside the locked block, so the replaced file is destroyed after the mutex is
  // released.
  std::unique_ptr<TableFile> old;
  {
    std::lock_guard guard(files().lock);
    auto& slot = files().by_key[&key];
    old = std::move(slot);
    slot = std::move(file);
  }
  return out;
}

TableFile* dynamic_index_file(const drivers::DrvKCB& key) {
  std::lock_guard guard(files().lock);
  auto it = files().by_key.find(&key);
  return it == files().by_key.end() ? nullptr : it->second.get();
}

void drop_dynamic_index_file(const drivers::DrvKCB& key) {
  std::unique_ptr<TableFile> old;
  {
    std::lock_guard guard(files().lock);
    auto it = files().by_key.find(&key);
    if (it == files().by_key.end()) return;
    old = std::move(it->second);
    files().by_key.erase(it);
  }
}

}  // namespace brenvik::table
