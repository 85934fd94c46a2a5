#pragma once
// Writing one line: the record's first n bytes (trailing blanks dropped with
// CLIP) and the line-end bytes, at a position or at the end of the file.

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/text/text_driver_state.h"

namespace brenvik::text {

// Writes the line at position `pointer` (1-based; 0 appends) from the
// record's first `length` bytes (length <= the record length). Length 0
// cuts the file at the position and writes nothing. An append to a file
// that ends in Ctrl-Z (CTRLZISEOF on; looked at once per attachment)
// overwrites the Ctrl-Z. Answers 0, 5 (read-only, lock not had, failed write
// or cut), 37 without an open file, or the seek's error.
int write_line(drivers::DrvFCB& block, TextDriverState& state, std::uint32_t pointer, std::uint32_t length);

}  // namespace brenvik::text
