#pragma once
// The end of every record operation: commit (and back to read state) unless
// STREAM or a BUILD defers it, and the BLOBs' changed bytes cleared after the
// operations that read or write records. And the guard every changing
// operation runs under, so that a fault in it never leaves half its work to
// be committed later.

#include <cstddef>
#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"
#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

// Under STREAM, commits wait while the file has fewer dirty pages than this
// and fewer operations than kStreamOperations were deferred.
inline constexpr std::size_t kStreamDirtyPages = 40;
inline constexpr std::uint32_t kStreamOperations = 5000;

// Only for an open table; answers 0 or the commit's error.
int after_operation(drivers::DrvFCB& block, int opcode);

// Whether the BLOBs' changed bytes are cleared after `opcode` (ADD, APPEND,
// DELETE, the GETs, NEXT, PUT, PREVIOUS, PUTfileptr, the REGETs).
bool clears_blob_changes(int opcode);

// Runs a changing operation; an engine fault inside it abandons the file's
// changes since the last commit and marks every table on the file damaged
// before it goes on up.
template <class Operation>
int run_changing(TableState& state, Operation&& operation) {
  try {
    return operation();
  } catch (const EngineFault&) {
    if (state.file) abandon_after_fault(*state.file);
    throw;
  }
}

}  // namespace brenvik::table
