#pragma once
// The write path of the flat-file drivers: bytes at a record position or at
// the end of the file, under a lock level on a file opened deny-none.

#include <cstdint>
#include <span>

#include "drivers/base/driver_control_block.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::flatfile {

// Writes `bytes` at position `pointer` (1-based), or appends them for
// pointer 0. Empty `bytes` cuts the file at the position instead. Answers 0
// or 5 (read-only open, lock not had, short or failed write, failed cut),
// or the seek's error. On success the written record is current: POINTER
// names it and BYTES counts it.
int write_at(FlatFileDriverState& state, std::uint32_t pointer, std::span<const std::byte> bytes);

// The record buffer's first `length` bytes (the whole record for a length
// of 0 or above it, except that `cut` writes nothing and cuts the file),
// converted to OEM first when the FILE has the OEM attribute; the caller's
// record is not changed.
int write_record(drivers::DrvFCB& block, FlatFileDriverState& state, std::uint32_t pointer,
                 std::uint32_t length, bool cut = false);

}  // namespace brenvik::flatfile
