#pragma once
// Reading one line of a text file into the record buffer: the line's
// characters, blank-padded to the record length, TABs converted, a line
// longer than the record cut and its rest skipped.
//
// Every byte looked at comes from the span the flat file's window says is
// valid, and never from past the known end of the file.

#include <cstdint>

#include "drivers/base/driver_control_block.h"
#include "drivers/text/text_driver_state.h"

namespace brenvik::text {

// Reads the line at position `pointer` (1-based; 0 reads nothing and answers
// 0). On success the line is current and `record_bytes` counts the file
// bytes it takes (line end and skipped tail included). Answers 0, 33 past
// the last line or at a line that starts with Ctrl-Z while CTRLZISEOF is on,
// 37 without an open file, or the flat file's error.
int read_line(drivers::DrvFCB& block, TextDriverState& state, std::uint32_t pointer);

}  // namespace brenvik::text
