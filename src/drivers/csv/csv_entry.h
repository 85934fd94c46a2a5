#pragma once
// The comma-delimited driver's entry: the one function through which the
// runtime's file statements reach the driver (exported as BASIC).
//
// For each call: pop the operation's strings (always, whatever happens
// next), attach the control block on first use, check the operation's state
// rule, run its handler, update the state, push the one result string of the
// operations that answer one, and post a failure on the thread's error
// state. Nothing thrown inside reaches the caller.

#include <cstdint>

#include "runtime/file_control_block.h"

namespace brenvik::csv {

std::int32_t csv_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                       const runtime::ArgumentSlot* args) noexcept;

}  // namespace brenvik::csv
