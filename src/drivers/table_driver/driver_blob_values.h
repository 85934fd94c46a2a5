#pragma once
// The BLOB values of an open table as the BLOB operations and properties
// see them: the value lives in the memo's table-layer state (memo_storage.h);
// these find it, and read, grow and replace it within the largest size a
// table holds.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/table/records/table_state.h"

namespace brenvik::table_driver {

// BLOB `number` (from 1); null for a number outside the block's memos, for
// a MEMO, or for a memo without table-layer state.
drivers::DrvMCB* blob_memo(drivers::DrvFCB& block, std::int64_t number);

// Replaces the value; false, leaving it as it was, beyond the largest BLOB
// or when the memory cannot be had.
bool replace_blob(drivers::DrvMCB& memo, std::string_view bytes);

// The digits of a text read as one decimal number, every other character
// skipped ("1,024 bytes" is 1024); none without digits or beyond 2^63.
std::optional<std::uint64_t> digits_value(std::string_view text);

}  // namespace brenvik::table_driver
