/*
 * Guards requests for the table layer and the record lookups: an operation without an attached
 * table gets 0, none or null as its answer.
 */
#include "drivers/table_driver/driver_hooks.h"

#include "drivers/table/records/after_operation.h"
#include "drivers/table_driver/driver_record_access.h"

namespace brenvik::table_driver {

int after_operation(Operation& op) {
  if (op.block == nullptr) return 0;
  table::TableState* table = op.table();
  if (table == nullptr || !table->attached()) return 0;
  return table::after_operation(*op.block, op.opcode);
}

std::optional<std::string> current_record_position(Operation& op, drivers::DrvKCB* key) {
  return record_position(op, key);
}

drivers::DrvKCB* duplicated_key(Operation& op, bool ignore_current) {
  // Tested up front because duplicates() goes through open_table_of(), which throws
  // std::logic_error without an attached table.
  if (op.table() == nullptr || !op.table()->attached()) return nullptr;
  return first_duplicated_key(op, ignore_current, false);
}

}  // namespace brenvik::table_driver
