#pragma once
// What a handler of a flat-file driver is given and gives back, and the
// driver's handler tables. The entry (flat_file_entry.h) pops the strings,
// attaches the control block, checks the state rule, then calls the handler
// of the code; handlers answer the operation's code and, where the operation
// has them, set a numeric result, a result string, or the detail of a
// failure (posted as FILEERRORCODE and FILEERROR). Each driver makes the
// operation for its own driver state.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/driver_opcode.h"
#include "runtime/file_control_block.h"

namespace brenvik::flatfile {

template <class State>
struct FlatFileOperation {
  FlatFileOperation(int code, runtime::FileControlBlock& target) : opcode(code), file(target) {}

  int opcode = 0;
  runtime::FileControlBlock& file;
  drivers::DrvFCB* block = nullptr;  // null only for CLOSE and DESTROY of a detached file
  State* state = nullptr;            // the block's driver part
  const runtime::ArgumentSlot* args = nullptr;
  std::string first;        // first popped string
  std::string second;       // second popped string
  std::int32_t value = 0;   // numeric result
  std::string text;         // result string
  std::string detail_code;  // of a failure; empty: none
  std::string detail;

  // The argument slot as a 32-bit number (numbers sit in a slot's low bits).
  std::int32_t number(std::size_t slot) const { return static_cast<std::int32_t>(args[slot]); }
  std::uint32_t unsigned_number(std::size_t slot) const { return static_cast<std::uint32_t>(args[slot]); }
};

template <class Operation>
using OperationHandler = int (*)(Operation&);

template <class Operation>
struct OperationEntry {
  drivers::DriverOpcode opcode;
  OperationHandler<Operation> handler;
};

// The handler of a code from the first table that has one; null when none
// does (the entry answers 80).
template <class Operation>
OperationHandler<Operation> find_operation_handler(
    std::initializer_list<std::span<const OperationEntry<Operation>>> tables, int opcode) {
  for (std::span<const OperationEntry<Operation>> table : tables)
    for (const OperationEntry<Operation>& entry : table)
      if (drivers::to_int(entry.opcode) == opcode) return entry.handler;
  return nullptr;
}

}  // namespace brenvik::flatfile
