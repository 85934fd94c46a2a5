#pragma once
// The record operations that DOS and ASCII handle alike: where NEXT reads
// from, the current record's pointer and position, and BYTES. Each is a
// handler of the driver's own Operation, listed as
// `record_handlers::set<Operation>`; how a record is read and written stays
// the driver's own.

#include <cstdint>
#include <optional>
#include <string_view>

#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_driver_state.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_position_string.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile::record_handlers {

// The pointer a position string names; 35 for a string that names none.
inline int decode_position(std::string_view position, std::uint32_t& pointer) {
  const std::optional<std::uint32_t> decoded = pointer_of_position(position);
  if (!decoded) return runtime::kRecordNotFound;
  pointer = *decoded;
  return 0;
}

// SET: NEXT starts at the first record.
template <class Operation>
int set(Operation& op) {
  op.state->next_pointer = 1;
  return 0;
}

// SETfileptr: NEXT starts at the given pointer (0: the first record).
template <class Operation>
int set_pointer(Operation& op) {
  const std::uint32_t pointer = op.unsigned_number(0);
  op.state->next_pointer = pointer == 0 ? 1 : pointer;
  return 0;
}

// RESETfile: NEXT starts at the record of a position string.
template <class Operation>
int reset(Operation& op) {
  std::uint32_t pointer = 0;
  if (int rc = decode_position(op.first, pointer)) return rc;
  op.state->next_pointer = pointer == 0 ? 1 : pointer;
  return 0;
}

// POINTERfile, POSITIONfile: the current record's pointer; 0 without one.
template <class Operation>
int pointer(Operation& op) {
  const FlatFileDriverState& s = *op.state;
  op.value = s.has(driver_flag::kCurrentRecord) ? static_cast<std::int32_t>(s.current_offset + 1) : 0;
  return 0;
}
template <class Operation>
int position(Operation& op) {
  const FlatFileDriverState& s = *op.state;
  op.text = position_of_pointer(s.has(driver_flag::kCurrentRecord) ? s.current_offset + 1 : 0);
  return 0;
}

// BYTES: the current record's bytes in the file, else the file's length.
template <class Operation>
int bytes(Operation& op) {
  if (op.block->state & drivers::file_state::kCurrentRecord) {
    op.value = static_cast<std::int32_t>(op.state->record_bytes);
    return 0;
  }
  if (!op.state->flat_file) return runtime::kFileNotOpen;
  if (int rc = refresh_file_length(*op.state)) return rc;
  op.value = static_cast<std::int32_t>(op.state->file_length);
  return 0;
}

}  // namespace brenvik::flatfile::record_handlers
