// The operations the entry answers itself: the transaction brackets (their
// work is the entry's lock), QUERY_KEY, the entry's identity, the view
// bracket and the development tools' description block.

#include <cstdint>

#include "drivers/base/file_state.h"
#include "drivers/table_driver/driver_entry.h"
#include "drivers/table_driver/driver_handlers.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::table_driver::frame {

int nothing(Operation&) { return 0; }

int query_key(Operation& op) {
  const drivers::DrvKCB* order = op.block->order_key;
  op.value = order != nullptr ? static_cast<std::int32_t>(order->number + 1) : 0;
  return 0;
}

// The runtime's LOGOUT compares this across the files of a transaction:
// the same number for every file of this library. A 32-bit answer cannot
// hold a 64-bit address, so it is the address's low half.
int entry_address(Operation& op) {
  op.value = static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(entry_function()) & 0xFFFFFFFFu);
  return 0;
}

int in_view(Operation& op) {
  if ((op.block->state & drivers::file_state::kStream) == 0) op.state->in_view = true;
  return 0;
}

int end_view(Operation& op) {
  if (!op.state->in_view) return 0;
  op.state->in_view = false;
  return files::flush(op);
}

// The block was made for the description only; the entry frees it again.
int describe(Operation&) { return runtime::kUnsupportedFileDriverFunction; }

}  // namespace brenvik::table_driver::frame
