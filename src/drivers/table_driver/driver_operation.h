#pragma once
// What a handler of the table driver is given and gives back. The entry
// (driver_entry.h) takes the locks, pops the strings, attaches the block,
// re-synchronises, passes the damage gate and the state check, then calls
// the handler of the code; a handler answers the operation's error and,
// where the operation has them, sets the numeric result or result string.

#include <cstdint>
#include <span>
#include <string>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table_driver/driver_file_state.h"
#include "runtime/file_control_block.h"

namespace brenvik::table_driver {

struct Operation {
  Operation(int code, runtime::FileControlBlock& target) : opcode(code), file(target) {}

  int opcode = 0;
  runtime::FileControlBlock& file;
  drivers::DrvFCB* block = nullptr;     // null only for CLOSE and DESTROY without one
  DriverFileState* state = nullptr;     // the driver's own state of the block
  drivers::DrvKCB* key = nullptr;       // the key block of a key operation
  const runtime::ArgumentSlot* args = nullptr;
  std::string first;   // first popped string
  std::string second;  // second popped string
  std::int32_t value = 0;  // numeric result
  std::string text;        // result string
  // The handler released the control block (a property that hands the
  // file to another name or driver): the entry goes on without one.
  bool block_released = false;

  // The table layer's state of the block (null without a block).
  table::TableState* table() const { return block != nullptr ? table::table_state(*block) : nullptr; }

  std::int32_t number(std::size_t slot) const { return static_cast<std::int32_t>(args[slot]); }
  const void* pointer(std::size_t slot) const { return reinterpret_cast<const void*>(args[slot]); }
};

using Handler = int (*)(Operation&);

struct HandlerEntry {
  drivers::DriverOpcode opcode;
  Handler handler;
};

// The handlers of the operations the driver publishes, and of those the
// entry answers itself (not published).
std::span<const HandlerEntry> driver_handlers();
std::span<const HandlerEntry> frame_handlers();
// The handler of a code from either table; null when there is none (80).
Handler find_handler(int opcode);

}  // namespace brenvik::table_driver
