#pragma once
// What a handler of the comma-delimited driver is given and gives back, and
// the driver's handler tables. The entry (csv_entry.h) pops the strings,
// attaches the control block, checks the state rule, then calls the handler
// of the code; handlers answer the operation's code and, where the
// operation has them, set a numeric result, a result string, or the detail
// of a failure (posted as FILEERRORCODE and FILEERROR).

#include <cstdint>
#include <span>
#include <string>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/csv/csv_file_state.h"
#include "runtime/file_control_block.h"

namespace brenvik::csv {

struct Operation {
  Operation(int code, runtime::FileControlBlock& target) : opcode(code), file(target) {}

  int opcode = 0;
  runtime::FileControlBlock& file;
  drivers::DrvFCB* block = nullptr;  // null only for CLOSE and DESTROY of a detached file
  CsvFileState* state = nullptr;     // the block's driver part
  const runtime::ArgumentSlot* args = nullptr;
  std::string first;        // first popped string
  std::string second;       // second popped string
  std::int32_t value = 0;   // numeric result
  std::string text;         // result string
  std::string detail_code;  // of a failure; empty: none
  std::string detail;

  std::int32_t number(std::size_t slot) const { return static_cast<std::int32_t>(args[slot]); }
};

using Handler = int (*)(Operation&);

struct HandlerEntry {
  drivers::DriverOpcode opcode;
  Handler handler;
};

// The operations the driver offers (its published list): one handler per code.
std::span<const HandlerEntry> driver_handlers();
// Operations the entry's frame answers itself (not published).
std::span<const HandlerEntry> frame_handlers();
// The handler of a code from either table; null when there is none (80).
Handler find_handler(int opcode);

}  // namespace brenvik::csv
