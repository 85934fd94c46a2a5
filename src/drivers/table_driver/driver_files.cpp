// File operations of the table driver: open and close, create and remove,
// copy and rename, empty, locking, streaming and flushing, BYTES
// and NAME. The storage work is the table layer's (table_open.h); what is
// decided here is the access and exclusive bits, the damage a close ends,
// and the waits, which leave the driver between attempts.

#include <filesystem>
#include <string>
#include <system_error>

#include "drivers/base/file_state.h"
#include "drivers/base/trace.h"
#include "drivers/table/journal/file_transaction.h"
#include "drivers/table/records/record_hold.h"
#include "drivers/table/tables/table_name.h"
#include "drivers/table/tables/table_open.h"
#include "drivers/table_driver/driver_file_access.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/driver_locks.h"
#include "drivers/table_driver/driver_profile.h"
#include "drivers/table_driver/driver_table_copy.h"
#include "platform/clock.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::table_driver::files {
namespace {

namespace fs = drivers::file_state;

// Deny all, deny write and deny read keep others from writing while the
// file is open: the file counts as exclusive.
bool denies_writers(std::uint32_t mode) { return (mode & 0x30) != 0; }

bool is_open(const Operation& op) { return (op.block->state & fs::kOpen) != 0; }

// The table file of the open table, or null.
table::TableFile* open_file(Operation& op) {
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return nullptr;
  return table->file;
}

// A table whose file is in the process's transaction cannot be let go while
// the transaction still holds the file: its changes are rolled back first.
void leave_transaction_first(Operation& op) {
  table::TableFile* file = open_file(op);
  if (file == nullptr || !file->in_transaction()) return;
  table::rollback_transaction();
}

int close_open_table(Operation& op) {
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return 0;
  leave_transaction_first(op);
  if (op.state->damage != 0) {
    // The damage ends with the close: nothing of it is committed.
    table->damaged = true;
    table->file->release_all_locks(table->table);
    op.state->damage = 0;
  }
  return table::close_table(*op.block);
}

// CREATE and a creating open replace the named table (a create-always open
// cuts the whole file), so neither may run under another opener, whose
// records were already answered as saved: the same probe as REMOVE's.
int refuse_if_held(const Operation& op) {
  const table::TableState* table = op.table();
  if (table != nullptr && table->attached()) return 0;  // the open answers 52
  const table::ParsedTableName name = table::parse_table_name(op.block->file_name.value_or(std::string()));
  if (name.error != 0) return 0;  // the open answers the name's error
  return held_by_another_opener(name.file) ? runtime::kAccessDenied : 0;
}

}  // namespace

int open(Operation& op) {
  drivers::DrvFCB& block = *op.block;
  const std::int32_t requested = op.number(0);
  if (!block.file_name || block.file_name->empty()) return runtime::kInvalidFilename;
  if ((requested & 0x03) == 1) return runtime::kAccessDenied;  // write only
  const bool create_missing = (requested & runtime::kOpenCreateWhenMissing) != 0;
  if (create_missing && (block.attributes & drivers::fcb_attr::kCreate) == 0) return runtime::kNoCreateAttribute;
  const std::int32_t mode = requested & ~runtime::kOpenCreateWhenMissing;
  // An open that creates replaces the table: never under another opener. One
  // that creates only when missing opens an existing table as it stands.
  if (!create_missing && (mode & table::kCreateTableFlag) != 0) {
    if (int rc = refuse_if_held(op)) return rc;
  }
  const int engine_mode = create_missing ? (mode | table::kCreateTableFlag | table::kKeepExistingFlag) : mode;
  if (int rc = table::open_table(block, engine_mode, false, op.state->options)) return rc;
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state = (mode & 0x03) != 0 ? (block.state | fs::kWriteAccess) : (block.state & ~fs::kWriteAccess);
  const drivers::DriverProfile& profile = table_profile();
  if (profile.activation != nullptr)
    profile.activation->activate(op.file, mode == 0 ? 0x40u : static_cast<std::uint32_t>(mode));
  return 0;
}

int close(Operation& op) {
  if (op.block == nullptr) return 0;
  const int rc = close_open_table(op);
  // The damage ends with the close, even of a table that never opened.
  op.state->damage = 0;
  op.state->in_view = false;
  return rc;
}

// The entry detaches the block after its bookkeeping.
int destroy(Operation& op) { return close(op); }

int create(Operation& op) {
  if ((op.block->attributes & drivers::fcb_attr::kCreate) == 0) return runtime::kNoCreateAttribute;
  if (!op.block->file_name || op.block->file_name->empty()) return runtime::kInvalidFilename;
  if (int rc = refuse_if_held(op)) return rc;
  if (int rc = table::open_table(*op.block, table::kCreateTableMode, true, op.state->options)) return rc;
  return table::close_table(*op.block);
}

int remove(Operation& op) {
  const table::ParsedTableName name = table::parse_table_name(op.block->file_name.value_or(std::string()));
  if (name.error != 0) return name.error;
  // Another opener's file is never taken from under it, wholly or in part.
  if (held_by_another_opener(name.file)) return runtime::kAccessDenied;
  return table::remove_table(*op.block, op.state->options);
}

// A name with a table part copies that table; any other the whole file.
int copy(Operation& op) {
  return copies_table_wise(op) ? copy_or_rename_table(op, false) : copy_or_rename_whole_file(op, false);
}
int rename(Operation& op) {
  return copies_table_wise(op) ? copy_or_rename_table(op, true) : copy_or_rename_whole_file(op, true);
}

int empty(Operation& op) {
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return runtime::kFileNotOpen;
  table::release_record(*table);
  if (int rc = table->file->leave_read_state()) return rc;
  table::delete_table_entries(*op.block);
  table::open_count_entries(*op.block, true);
  table::rewrite_collation(*op.block);
  return 0;
}

int lock(Operation& op) {
  for (;;) {
    const int rc = lock_table_once(op);
    if (rc != runtime::kFileAlreadyLocked) return rc;
    if (!pause_and_check(op)) return runtime::kFileNotOpen;
  }
}

int lock_seconds(Operation& op) {
  const std::int64_t deadline = platform::current_clock().milliseconds() + 1000 * std::int64_t{op.number(0)};
  std::int64_t last_traced = -1;
  for (;;) {
    const int rc = lock_table_once(op);
    if (rc == 0) return 0;
    const std::int64_t now = platform::current_clock().milliseconds();
    // One trace line a second is enough to see the wait.
    if (drivers::TraceFile* trace = drivers::trace_of(*op.block);
        trace != nullptr && trace->logging() && (last_traced < 0 || now - last_traced >= 1000)) {
      trace->message("Locking failed with error ", rc);
      last_traced = now;
    }
    if (rc != runtime::kFileAlreadyLocked || now >= deadline) return rc;
    if (!pause_and_check(op)) return runtime::kFileNotOpen;
  }
}

int unlock(Operation& op) {
  table::TableState* table = op.table();
  if (table != nullptr && table->attached()) {
    table->file->release_lock(table->table);
    // A record held under the table lock counted on it: it is released too.
    if ((table->flags & table::table_flag::kHeld) != 0) table::release_hold(*table);
  }
  if (!denies_writers(op.block->access_mode)) op.block->state &= ~fs::kExclusive;
  return 0;
}

// The state bit is the rule's; the table layer batches while it is set.
int stream(Operation&) { return 0; }

int flush(Operation& op) {
  table::TableFile* file = open_file(op);
  if (file == nullptr) return 0;
  return file->enter_read_state();
}

int bytes(Operation& op) {
  if (op.block->state & fs::kCurrentRecord) {
    op.value = static_cast<std::int32_t>(op.block->record_length);
    return 0;
  }
  table::TableFile* file = open_file(op);
  if (file == nullptr) return runtime::kFileNotOpen;
  op.value = static_cast<std::int32_t>(file->physical().length());
  return 0;
}

int name(Operation& op) {
  if (is_open(op)) {
    op.text = op.block->file_name.value_or(std::string());
    return 0;
  }
  const runtime::FileControlBlock& file = op.file;
  if (file.file_name == nullptr) return 0;
  if (file.file_name_length == runtime::kZeroTerminated || file.file_name_length == runtime::kLengthPrefixed)
    op.text = runtime::make_cstring(file.file_name, file.file_name_length).value_or(std::string());
  else if (file.file_name_length > 0)
    op.text.assign(file.file_name, static_cast<std::size_t>(file.file_name_length));
  return 0;
}

}  // namespace brenvik::table_driver::files
