#pragma once
// The table driver's entry: the one function through which the runtime's
// file statements reach BRISQUET (exported under that name).
//
// One call: QUERY_VIEW answers 0 at once; otherwise the driver-wide locks
// are taken (STARTRAN's write hold outlives the call), the strings popped,
// a block marked destroy-on-next-call destroyed, the block attached, a
// position left by RESTORESTATE re-synchronised, the damage gate passed,
// the state rule checked, names reloaded, the handler run (an engine fault
// inside it becomes 90 and marks the file damaged), the trace line written,
// the table layer's end-of-operation step run, the state updated, the
// result string pushed, the bookkeeping done and the error posted. Nothing
// thrown inside reaches the caller.

#include <cstdint>

#include "runtime/file_control_block.h"

namespace brenvik::table_driver {

std::int32_t table_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                         const runtime::ArgumentSlot* args) noexcept;

// The exported entry itself (Internal91 answers its identity).
runtime::DriverEntry entry_function();

// Operations whose first argument slot is a key descriptor.
bool is_key_operation(std::int32_t opcode);
// Operations that read the file's names afresh while it is not open.
bool reloads_names(std::int32_t opcode);

}  // namespace brenvik::table_driver
