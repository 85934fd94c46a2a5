// Record operations of the text driver: a record is one line at a 1-based
// byte position, read into and written from the whole record buffer.

#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/text/text_handlers.h"
#include "drivers/text/text_line_reader.h"
#include "drivers/text/text_line_writer.h"
#include "drivers/text/text_position.h"
#include "runtime/error_codes.h"

namespace brenvik::text::records {
namespace {

using flatfile::driver_flag::kCurrentRecord;

std::uint32_t record_length(const Operation& op) { return op.block->record_length; }

int decode(const Operation& op, std::uint32_t& pointer) {
  const std::optional<std::uint32_t> decoded = pointer_of_position(op.first);
  if (!decoded) return runtime::kRecordNotFound;
  pointer = *decoded;
  return 0;
}

// A given length above the record would write bytes that are not the
// record's: refused rather than cut.
int checked_write(Operation& op, std::uint32_t pointer, std::uint32_t length) {
  if (length > record_length(op)) return runtime::kAccessDenied;
  return write_line(*op.block, *op.state, pointer, length);
}

}  // namespace

int next(Operation& op) {
  TextDriverState& s = *op.state;
  const std::uint32_t pointer = s.next_pointer;
  const int rc = read_line(*op.block, s, pointer);
  // A read that found no line at all leaves the sequence where it was.
  const bool no_line = pointer == 0 || rc == runtime::kFileNotOpen ||
                       (rc == runtime::kRecordNotAvailable && pointer - 1 >= s.file_length);
  if (!no_line) s.next_pointer = s.current_offset + s.record_bytes + 1;
  return rc;
}

// The length of GETfileptrlen is not used: the line fills the record.
int get(Operation& op) { return read_line(*op.block, *op.state, op.unsigned_number(0)); }
int reget(Operation& op) {
  std::uint32_t pointer = 0;
  if (int rc = decode(op, pointer)) return rc;
  return read_line(*op.block, *op.state, pointer);
}

int set(Operation& op) {
  op.state->next_pointer = 1;
  return 0;
}
int set_pointer(Operation& op) {
  const std::uint32_t pointer = op.unsigned_number(0);
  op.state->next_pointer = pointer == 0 ? 1 : pointer;
  return 0;
}
int reset(Operation& op) {
  std::uint32_t pointer = 0;
  if (int rc = decode(op, pointer)) return rc;
  op.state->next_pointer = pointer == 0 ? 1 : pointer;
  return 0;
}

int pointer(Operation& op) {
  const TextDriverState& s = *op.state;
  op.value = s.has(kCurrentRecord) ? static_cast<std::int32_t>(s.current_offset + 1) : 0;
  return 0;
}
int position(Operation& op) {
  const TextDriverState& s = *op.state;
  op.text = position_of_pointer(s.has(kCurrentRecord) ? s.current_offset + 1 : 0);
  return 0;
}

int eof(Operation& op) {
  TextDriverState& s = *op.state;
  if (!s.flat_file) return runtime::kFileNotOpen;
  std::byte probe[1];
  const bool at_end = s.next_pointer == 0 || s.flat_file->seek(s.next_pointer - 1) != 0 ||
                      s.flat_file->read(probe) <= 0 || (probe[0] == std::byte{kCtrlZ} && s.ctrl_z_is_eof());
  op.value = at_end ? 1 : 0;
  return 0;
}

// Lines have no fixed length, so counting them would mean reading them all.
int count_records(Operation& op) {
  op.value = 0;
  return 0;
}

int bytes(Operation& op) {
  if (op.block->state & drivers::file_state::kCurrentRecord) {
    op.value = static_cast<std::int32_t>(op.state->record_bytes);
    return 0;
  }
  if (!op.state->flat_file) return runtime::kFileNotOpen;
  if (int rc = flatfile::refresh_file_length(*op.state)) return rc;
  op.value = static_cast<std::int32_t>(op.state->file_length);
  return 0;
}

int add(Operation& op) { return write_line(*op.block, *op.state, 0, record_length(op)); }
int add_length(Operation& op) { return checked_write(op, 0, op.unsigned_number(0)); }
int put(Operation& op) { return write_line(*op.block, *op.state, op.state->current_offset + 1, record_length(op)); }
int put_pointer(Operation& op) { return write_line(*op.block, *op.state, op.unsigned_number(0), record_length(op)); }
int put_pointer_length(Operation& op) { return checked_write(op, op.unsigned_number(0), op.unsigned_number(1)); }

}  // namespace brenvik::text::records
