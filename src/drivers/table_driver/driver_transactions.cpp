// LOGOUT, COMMIT and ROLLBACK of the table driver: one transaction per
// process over every table file that joined it, whatever thread joined it.
// The driver-wide write hold of STARTRAN keeps other threads out meanwhile.

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/options/table_driver_option_tcf.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver::files {
namespace {

table::TableFile* open_file(Operation& op) {
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return nullptr;
  return table->file;
}

}  // namespace

int logout(Operation& op) {
  table::TableFile* file = open_file(op);
  if (file == nullptr) return runtime::kFileNotOpen;
  // The TCF option names one control file for every transaction.
  table::set_control_file_name(drivers::TransactionControlFileName::process().current());
  table::add_to_transaction(*file);
  return file->leave_read_state();
}

int commit(Operation& op) {
  const int rc = table::commit_transaction();
  if (table::TableFile* file = open_file(op)) {
    const int read_state = file->enter_read_state();
    if (rc == 0) return read_state;
  }
  return rc;
}

int rollback(Operation&) {
  table::rollback_transaction();
  return 0;
}

}  // namespace brenvik::table_driver::files
