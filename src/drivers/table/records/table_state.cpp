/*
 * Ties each table, key and memo control block to its engine state, and keeps a process-wide
 * registry of which table states work on which file. Attaching builds a fresh tree with cursors
 * over it and, for tables, enrols the state; detaching undoes this in reverse. A fault on one
 * table reaches the others through that registry, which is keyed by the file object's address, so
 * two states share a fate only when they hold the same TableFile.
 */
#include "drivers/table/records/table_state.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "drivers/table/store/entry_keys.h"

namespace brenvik::table {
namespace {

// Which table states work on which file, so that a fault in one operation
// can mark every block on that file.
struct Registry {
  std::mutex mutex;
  // A file has an entry only while at least one state is enrolled on it; withdraw erases the entry
  // with its last state.
  std::map<const TableFile*, std::vector<TableState*>> states;
};

Registry& registry() {
  static Registry r;
  return r;
}

void enrol(TableFile& file, TableState& state) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.states[&file].push_back(&state);
}

// Does nothing for a state that was not enrolled, so detaching after an attach that threw before
// enrol is harmless.
void withdraw(const TableFile& file, TableState& state) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.states.find(&file);
  if (it == r.states.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), &state), list.end());
  if (list.empty()) r.states.erase(it);
}

}  // namespace

TableState::~TableState() { detach_file(); }

void TableState::attach_file(TableFile& target, std::uint32_t number) {
  detach_file();
  file = &target;
  table = number;
  tree_ = std::make_unique<BTree>(target);
  count_cursor = std::make_unique<EntryCursor>(*tree_);
  count_cursor->set(count_key(number, kRecordsCountIndex));
  add_cursor = std::make_unique<EntryCursor>(*tree_);
  walk_cursor = std::make_unique<EntryCursor>(*tree_);
  // Attaching is what clears the mark here; detach_file leaves it set.
  damaged = false;
  enrol(target, *this);
}

void TableState::detach_file() {
  // Cursors first: they are registered with the tree's pages.
  count_cursor.reset();
  add_cursor.reset();
  walk_cursor.reset();
  tree_.reset();
  // A second detach, such as the destructor's after an explicit one, finds file null and skips the
  // registry.
  if (file) withdraw(*file, *this);
  file = nullptr;
}

BTree& TableState::tree() const {
  if (!tree_) throw std::logic_error("table state used without a file");
  return *tree_;
}

KeyState::~KeyState() { detach_file(); }

// Key states are not enrolled, so a fault on the file marks its tables and not its keys.
void KeyState::attach_file(TableFile& target, std::uint32_t table, std::uint8_t number) {
  detach_file();
  file = &target;
  key_number = number;
  tree_ = std::make_unique<BTree>(target);
  count_cursor = std::make_unique<EntryCursor>(*tree_);
  count_cursor->set(count_key(table, number));
  walk_cursor = std::make_unique<EntryCursor>(*tree_);
}

void KeyState::detach_file() {
  count_cursor.reset();
  walk_cursor.reset();
  tree_.reset();
  file = nullptr;
}

BTree& KeyState::tree() const {
  if (!tree_) throw std::logic_error("key state used without a file");
  return *tree_;
}

MemoState::~MemoState() = default;

TableState* table_state(drivers::DrvFCB& block) { return drivers::extension_as<TableState>(block.extension); }
const TableState* table_state(const drivers::DrvFCB& block) {
  return drivers::extension_as<TableState>(block.extension);
}
KeyState* key_state(drivers::DrvKCB& key) { return drivers::extension_as<KeyState>(key.extension); }
const KeyState* key_state(const drivers::DrvKCB& key) { return drivers::extension_as<KeyState>(key.extension); }
MemoState* memo_state(drivers::DrvMCB& memo) { return drivers::extension_as<MemoState>(memo.extension); }

void install_table_extensions(drivers::DriverProfile& profile) {
  profile.make_file_extension = [](drivers::DrvFCB&) { return std::make_unique<TableState>(); };
  profile.make_key_extension = [](drivers::DrvKCB&) { return std::make_unique<KeyState>(); };
  profile.make_memo_extension = [](drivers::DrvMCB&) { return std::make_unique<MemoState>(); };
}

std::uint8_t stored_key_number(const drivers::DrvKCB& key) {
  // The attached() test matters because key_number is 0 before the first attach and keeps its old
  // value after a detach.
  if (const KeyState* state = key_state(key); state && state->attached()) return state->key_number;
  return static_cast<std::uint8_t>(key.number);
}

// Changes are dropped before the registry lock is taken; with three tables on the file, all three
// end up damaged, including those that took no part in the failed operation.
void abandon_after_fault(TableFile& file) {
  file.abandon_changes();
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.states.find(&file);
  if (it == r.states.end()) return;
  for (TableState* state : it->second) state->damaged = true;
}

std::size_t states_on(const TableFile& file) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.states.find(&file);
  return it == r.states.end() ? 0 : it->second.size();
}

}  // namespace brenvik::table
