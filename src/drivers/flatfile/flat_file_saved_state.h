#pragma once
// Saved states of a flat-file driver file (GETSTATE, RESTORESTATE,
// FREESTATE): a snapshot of what the program sees of the file (open or
// closed, its mode and lock, the record buffer, the current record and the
// sequence) that can be brought back later. A flat file's positions are byte
// offsets, so the sequence comes back exactly; opening, closing and locking
// are re-issued through the runtime's file statements.
//
// A state is known to the program by a handle: an id in a process-wide
// registry, checked on every use, never an address.

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

// A new state of the file; answers its handle (never 0).
std::int32_t save_state(drivers::DrvFCB& block, FlatFileDriverState& state);

// Brings the file back to the state `handle`. 78 for no such state, 47 for
// a state of another file, 35 when the saved current record is gone; else
// the first error of the statements it re-issues. The record buffer gets the
// saved record with `restore_record`, else it is left as it was. The
// thread's error state is the saved one afterwards.
int restore_state(drivers::DrvFCB& block, FlatFileDriverState& state, std::int32_t handle,
                  bool restore_record);

// Drops a state; an unknown handle is ignored.
void free_state(std::int32_t handle);

}  // namespace brenvik::flatfile
