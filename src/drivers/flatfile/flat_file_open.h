#pragma once
// Opening, flushing and closing the flat file of a text or binary driver
// file, sizing its buffer, and keeping the known file length current.
// Every function answers 0 or the code the operation answers; none posts it.

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

// Opens the block's file with the open-mode word: sizes and installs the
// buffer (buffered with quick scan, which deny-all/write/read opens get,
// else direct), applies the driver string's options and sets the read-only
// and shared-write flags. On failure nothing stays open. The state's
// next_pointer is left as it was.
int open_flat_file(drivers::DrvFCB& block, FlatFileDriverState& state, int mode);

// Writes the window and asks the system to put the file on the disk.
// Answers the first failure: unwritten bytes are never lost silently.
int flush_flat_file(FlatFileDriverState& state);

// Flushes, closes and drops the flat file and its memory; the file is
// closed whatever the answer, which is the first failure of the flush or
// the close. Without an open file: 0.
int close_flat_file(FlatFileDriverState& state);

// With shared write and without quick scan another process may have
// appended, so the length is asked again; otherwise the known one stands.
// 5 when the system cannot tell or the length does not fit a position.
int refresh_file_length(FlatFileDriverState& state);

// Installs `size` zeroed bytes as the buffer (buffered with quick scan, else
// direct) and frees the old memory. When the memory cannot be had the size
// is halved until it can or the size is 10 bytes or less (`halve`), or the
// attempt ends at once. Answers 0, 8 for no memory, or the flush's error
// (the old buffer then stays).
int install_buffer(FlatFileDriverState& state, std::uint32_t size, bool halve);

}  // namespace brenvik::flatfile
