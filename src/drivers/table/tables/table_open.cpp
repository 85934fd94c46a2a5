#include "drivers/table/tables/table_open.h"

#include <stdexcept>

#include "drivers/table/journal/open_table_list.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/store/engine_error_exit.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/tables/collation_entry.h"
#include "drivers/table/tables/dynamic_index_file.h"
#include "drivers/table/tables/table_definition_check.h"
#include "drivers/table/tables/table_definition_load.h"
#include "drivers/table/tables/table_definition_store.h"
#include "drivers/table/tables/table_entries.h"
#include "drivers/table/tables/table_listing.h"
#include "drivers/table/tables/table_name.h"
#include "runtime/error_codes.h"

namespace brenvik::table {
namespace {

TableState& state_of(drivers::DrvFCB& block) {
  TableState* state = table_state(block);
  if (state == nullptr) throw std::logic_error("the control block has no table state");
  return *state;
}

KeyState& key_state_of(drivers::DrvKCB& key) {
  KeyState* state = key_state(key);
  if (state == nullptr) throw std::logic_error("a key block has no key state");
  return *state;
}

bool is_dynamic(const drivers::DrvKCB& key) { return (key.attributes & drivers::kcb_attr::kDynamicIndex) != 0; }

// Opening and releasing must both choose the list by the same thread attribute, so it may not
// change while the table is open.
OpenTableFileList& list_of(const drivers::DrvFCB& block) {
  return OpenTableFileList::for_file((block.attributes & drivers::fcb_attr::kThread) != 0);
}

bool oem_attribute(const drivers::DrvFCB& block) { return (block.attributes & drivers::fcb_attr::kOem) != 0; }

void use_collation(drivers::DrvFCB& block, TableState& state, const StoredCollation& collation) {
  state.collation = collation.image;
  state.oem = collation.oem;
  // The setting is written back to the attribute because rewrite_collation reads it from there;
  // otherwise a rewrite could store something other than what the table was opened with.
  if (collation.oem) {
    block.attributes |= drivers::fcb_attr::kOem;
  } else {
    block.attributes &= static_cast<std::uint8_t>(~drivers::fcb_attr::kOem);
  }
}

// Lets go of every cursor and tree on the table's file, memos and keys
// first (their cursors may lie in its pages), without committing.
TableFile* detach_all(drivers::DrvFCB& block, TableState& state) {
  for (drivers::DrvMCB& memo : block.memos) {
    if (MemoState* m = memo_state(memo)) {
      m->write_cursor.reset();
      m->blob.clear();
      m->watched.reset();
    }
  }
  for (drivers::DrvKCB& key : block.keys) {
    if (KeyState* k = key_state(key)) k->detach_file();
    if (is_dynamic(key)) drop_dynamic_index_file(key);
  }
  // Remembered before the detach, so that close_table can still commit and release the file.
  TableFile* file = state.file;
  state.detach_file();
  state.flags = 0;
  return file;
}

// After a failed open: nothing of it stays.
void undo_open(drivers::DrvFCB& block, TableState& state, TableFile& file) {
  detach_all(block, state);
  state.table = 0;
  state.damaged = false;
  list_of(block).release(file);
}

// Decides whether open_table compares the block with the stored definition or fills it from there.
// Fields or keys alone do not count as a declaration.
bool has_declaration(const drivers::DrvFCB& block) {
  return (block.record != nullptr && block.record_length > 0) || !block.memos.empty();
}

}  // namespace

FileKey file_key_of(const drivers::DrvFCB& block, const drivers::TableOptionState& options) {
  return {block.owner.cipher_password(), options.cipher ? &*options.cipher : nullptr};
}

void prepare_table_cursors(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  // Both buffers take their size from record_length, and the loops below run over the block's keys
  // and memos, so a block without a declaration must have been through load_definition first.
  state.saved_image.assign(block.record_length, 0);
  state.second_buffer.assign(block.record_length, 0);
  for (std::size_t i = 0; i < block.keys.size(); ++i) {
    drivers::DrvKCB& key = block.keys[i];
    TableFile& file = is_dynamic(key) ? renew_dynamic_index_file(key) : *state.file;
    // The key number is the position in block.keys, dynamic indexes included, so the order of the
    // key blocks decides which entries each one addresses.
    key_state_of(key).attach_file(file, state.table, static_cast<std::uint8_t>(i));
  }
  for (drivers::DrvMCB& memo : block.memos) {
    MemoState* m = memo_state(memo);
    if (m == nullptr) throw std::logic_error("a memo block has no memo state");
    m->write_cursor = std::make_unique<EntryCursor>(state.tree());
    m->blob.clear();
    m->changed = 0;
    m->watched.reset();
  }
}

void open_count_entries(drivers::DrvFCB& block, bool create) {
  if (!create) return;  // the count cursors were given their keys when attached
  TableState& state = state_of(block);
  store_definition(state.tree(), state.table, encode_definition(describe_definition(block)));
  add_count_entry(state.tree(), state.table, kRecordsCountIndex);
  for (drivers::DrvKCB& key : block.keys) {
    KeyState& k = key_state_of(key);
    // The count goes through the key's own tree, which for a dynamic index lies in its separate
    // file and not in the table's.
    add_count_entry(k.tree(), state.table, k.key_number);
  }
}

void delete_table_entries(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  // This reaches only the table's own file. Dynamic indexes keep their entries elsewhere, which is
  // why the loop below renews their files.
  delete_all_of_table(*state.file, state.table);
  for (drivers::DrvKCB& key : block.keys) {
    if (!is_dynamic(key)) continue;
    KeyState& k = key_state_of(key);
    // Copied before the detach, so the key is attached to its new file under the same number.
    const std::uint8_t number = k.key_number;
    k.detach_file();
    k.attach_file(renew_dynamic_index_file(key), state.table, number);
    key.state &= ~drivers::key_state::kBuilt;
  }
}

void rewrite_collation(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  const StoredCollation current{oem_attribute(block), runtime::access_collating_sequence()};
  // The old entry goes first, so the table does not end up with two collations.
  delete_collation(state.tree(), state.table);
  store_collation(state.tree(), state.table, current);
  use_collation(block, state, current);
}

int open_table(drivers::DrvFCB& block, int mode, bool drop, drivers::TableOptionState& options) {
  TableState& state = state_of(block);
  if (state.attached()) return runtime::kFileAlreadyOpen;
  const ParsedTableName name = parse_table_name(block.file_name.value_or(std::string{}));
  if (name.error != 0) return name.error;
  if (block.driver_string) drivers::apply_table_driver_string(block, options, *block.driver_string);
  state.decimal_check = options.decimal_check ? 1 : 0;

  const bool creating = (mode & kCreateTableFlag) != 0;
  const bool changing = creating || drop;
  state.cipher_failure.reset();
  OpenTableFileList::Opened opened = list_of(block).open_shared(name.file, mode, file_key_of(block, options));
  if (opened.answer != 0) {
    if (opened.file != nullptr) {
      state.cipher_failure = opened.file->cipher_failure();
      list_of(block).release(*opened.file);
    }
    return opened.answer;
  }
  TableFile& file = *opened.file;
  file.set_cache_budget(options.page_cache_bytes);
  try {
    if (changing) {
      if (const int rc = file.leave_read_state(); rc != 0) {
        undo_open(block, state, file);
        return rc;
      }
    }
    const std::optional<std::uint32_t> existing = find_table_number(file, name.table);
    const bool make_new = creating && !(existing && (mode & kKeepExistingFlag) != 0);
    if (make_new) {
      // The old table's entries go with its number; the new one is a fresh
      // serial number, so nothing stale can ever be read as the new table's.
      if (existing) delete_all_of_table(file, *existing);
      const std::uint32_t number = file.begin_write();
      BTree tree(file);
      tree.delete_entry(table_name_key(name.table));
      tree.insert_entry(table_name_entry(name.table, number));
      state.attach_file(file, number);
      state.table = number;
      prepare_table_cursors(block);
      open_count_entries(block, true);
    } else {
      if (!existing) {
        undo_open(block, state, file);
        return runtime::kFileNotFound;
      }
      state.attach_file(file, *existing);
      state.table = *existing;
      const DefinitionChunkSource stored = definition_chunks_in(state.tree(), state.table);
      const int checked = has_declaration(block)
                              ? verify_definition(block, stored, {.decimal_check = options.decimal_check})
                              : load_definition(block, stored);
      if (checked != 0) {
        undo_open(block, state, file);
        return checked;
      }
      prepare_table_cursors(block);
      open_count_entries(block, false);
      if (drop) state.tree().delete_entry(table_name_key(name.table));
    }

    if (const std::optional<StoredCollation> stored = find_collation(state.tree(), state.table)) {
      use_collation(block, state, *stored);
      if (drop) delete_collation(state.tree(), state.table);
    }
    if (make_new) {
      const StoredCollation current{oem_attribute(block), runtime::access_collating_sequence()};
      store_collation(state.tree(), state.table, current);
      use_collation(block, state, current);
    }
  } catch (const EngineFault&) {
    if (changing) abandon_after_fault(file);
    undo_open(block, state, file);
    throw;
  }
  state.flags |= table_flag::kOpen;
  state.damaged = false;
  block.file_name = full_table_name(name.file, name.table);
  note_table_file_opened(*block.file_name);
  return 0;
}

int close_table(drivers::DrvFCB& block) {
  TableState& state = state_of(block);
  if (!state.attached()) return 0;
  // Kept aside because the state is reset below, before the decision whether to commit.
  const bool damaged = state.damaged;
  TableFile* file = detach_all(block, state);
  state.table = 0;
  state.damaged = false;
  int answer = 0;
  if (!damaged) {
    // Entering read state commits the file, and the cut follows only when that succeeded. The
    // cursors were detached above, so none is left on pages that go away.
    answer = file->enter_read_state();
    if (answer == 0) answer = file->truncate();
  }
  // The file is released even when the commit failed, and the earlier error is the one answered.
  const int released = list_of(block).release(*file);
  return answer != 0 ? answer : released;
}

int remove_table(drivers::DrvFCB& block, drivers::TableOptionState& options) {
  // A failed open has already released everything, so there is nothing to close here.
  if (const int rc = open_table(block, kDropTableMode, true, options); rc != 0) return rc;
  TableState& state = state_of(block);
  TableFile& file = *state.file;
  int answer = 0;
  try {
    // The open has deleted this table's name entry, so finding no name means no other named table
    // is left. A user count of 1 means this block is the only opener.
    if (!next_table_name(file) && list_of(block).users(file) == 1) {
      // The last table: the file goes with it. The dropped entries were
      // never committed and need not be.
      detach_all(block, state);
      state.table = 0;
      answer = file.remove();
      const int released = list_of(block).release(file);
      return answer != 0 ? answer : released;
    }
    // The entries go while the deletion of the name is still uncommitted; close_table then commits
    // both together.
    delete_table_entries(block);
  } catch (const EngineFault&) {
    abandon_after_fault(file);
    // Called to detach and release. Its answer is dropped because the engine fault itself goes on
    // to the caller.
    close_table(block);
    throw;
  }
  const int closed = close_table(block);
  return answer != 0 ? answer : closed;
}

}  // namespace brenvik::table
