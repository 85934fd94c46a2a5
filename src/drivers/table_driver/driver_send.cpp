// SEND on the table driver: the three messages of the driver itself, and
// otherwise one switch of the driver's options (a switch without a value
// asks for it, and its answer is the result string).

#include <cstdint>
#include <string>

#include "drivers/base/file_description.h"
#include "drivers/base/file_state.h"
#include "drivers/table/tables/table_import.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/driver_option_hooks.h"
#include "drivers/table_driver/driver_profile.h"
#include "drivers/table_driver/options/table_driver_option.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver::files {

// The message is compared exactly: "register" is a switch like any other.
int send(Operation& op) {
  const std::string& message = op.first;
  const bool open = (op.block->state & drivers::file_state::kOpen) != 0;
  if (message == "REGISTER") {
    // The record's address as text; the numeric answer holds its low half.
    const auto address = reinterpret_cast<std::uintptr_t>(&table_registration());
    op.text = std::to_string(address);
    op.value = static_cast<std::int32_t>(address & 0xFFFFFFFFu);
    if (!open) op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (message == "IMPORTFILE") {
    if (open) return runtime::kFileNotOpen;
    // The stored declaration becomes the block's; the tool that asked reads
    // it from the description it put in the file control block.
    int rc = table::import_table_front(*op.block, op.state->options);
    if (rc == 0 && op.file.dictionary_file != nullptr)
      rc = drivers::describe_file(*op.block, *static_cast<drivers::FileDescription*>(op.file.dictionary_file));
    op.block->destroy_on_next_call = 1;
    return rc;
  }
  if (message == "CLEANUP") {
    // The program's key descriptors are its own here: nothing was made
    // for them that would need freeing.
    op.block->destroy_on_next_call = 1;
    return 0;
  }
  refresh_option_hooks(op);
  const drivers::TableSendAnswer answer = drivers::table_send_switch(*op.block, op.state->options, message);
  op.text = answer.text;
  return answer.error;
}

}  // namespace brenvik::table_driver::files
