/*
 * Gives the option state two callbacks that read and write a value kept with the open table's
 * records count entry. Each callback takes the file out of its read state before it touches the
 * tree.
 */
#include "drivers/table_driver/driver_option_hooks.h"

#include "drivers/base/file_state.h"
#include "drivers/table/records/record_counts.h"

namespace brenvik::table_driver {
namespace {

// The records' count entry; its second word is the table's free value.
constexpr std::uint8_t kRecordsCountIndex = 243;

}  // namespace

void refresh_option_hooks(Operation& op) {
  drivers::TableOptionHooks& hooks = op.state->options.hooks;
  // Cleared before the checks, since the callbacks capture a raw table pointer: the early return
  // for a closed file must not leave one from an earlier open.
  hooks = {};
  table::TableState* table = op.table();
  if ((op.block->state & drivers::file_state::kOpen) == 0 || table == nullptr || !table->attached()) return;
  hooks.read_flags = [table] {
    if (table->file->in_read_state()) table->file->leave_read_state();
    return table::set_build_marker(table->tree(), table->table, kRecordsCountIndex, 0, true);
  };
  hooks.write_flags = [table](std::uint32_t value) {
    if (table->file->in_read_state()) table->file->leave_read_state();
    table::set_build_marker(table->tree(), table->table, kRecordsCountIndex, value, false);
  };
}

}  // namespace brenvik::table_driver
