#pragma once
// Attaching a driver's control block to a file, binding the file's
// declaration into field, key and memo blocks, and detaching it.
//
// Every failure is posted on the calling thread's error state (code, detail,
// file) before it is answered, and a failed attach or bind leaves no block:
// the partly built one is detached, so the next operation starts afresh.

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {

// On the first operation other than CLOSE or DESTROY: allocates the block
// and binds it (names are loaded once, by the allocation). Answers 0, or the
// error: 8 memory, 47 a declaration the driver cannot store, 75 a damaged
// field description (or one that does not fit the record buffer). A file
// that already has a block keeps it and answers 0.
int attach(runtime::FileControlBlock& file, const DriverProfile& profile);

// A zeroed block, linked both ways, with its names loaded and its trace and
// extension made, but nothing bound (a file described for the development
// tools). Answers 0 or 8; a file that already has a block keeps it.
int allocate_control_block(runtime::FileControlBlock& file, const DriverProfile& profile);

// Replaces the block's copies of the file name, owner and driver string by
// fresh ones from its file control block; the old owner copy is wiped.
void load_names(DrvFCB& block);

// Binds the attached block afresh (fields, keys, memos, key sizes), dropping
// what was bound before. `profile`, when given, replaces the block's; without
// one the block's own limits apply (the table driver's when it has none). On
// success the file is registered with the profile's activation (mode 0).
// Answers as attach does; on failure the block is detached. Throws
// std::logic_error when the file has no block.
int bind(runtime::FileControlBlock& file, const DriverProfile* profile, bool reload_names);

// Frees the block and everything in it: the trace first, then the memo
// blocks (their value buffers too), the key blocks and the field blocks, the
// names (the owner wiped before it is freed) and the driver's extensions.
// Every pointer into the freed blocks that the program holds is cleared: each
// key descriptor's key block, each memo descriptor's memo block and value
// buffer, and the file block's pointer to the control block. Then the file is
// unregistered with the profile's activation, whether or not a block
// existed. Always answers 0.
int detach(runtime::FileControlBlock& file, const DriverProfile& profile);

}  // namespace brenvik::drivers
