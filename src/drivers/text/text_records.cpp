// Record operations of the text driver: a record is one line at a 1-based
// byte position, read into and written from the whole record buffer.

#include "drivers/flatfile/flat_file_record_handlers.h"
#include "drivers/text/text_handlers.h"
#include "drivers/text/text_line_reader.h"
#include "drivers/text/text_line_writer.h"
#include "runtime/error_codes.h"

namespace brenvik::text::records {
namespace {

std::uint32_t record_length(const Operation& op) { return op.block->record_length; }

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
  if (int rc = flatfile::record_handlers::decode_position(op.first, pointer)) return rc;
  return read_line(*op.block, *op.state, pointer);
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

int add(Operation& op) { return write_line(*op.block, *op.state, 0, record_length(op)); }
int add_length(Operation& op) { return checked_write(op, 0, op.unsigned_number(0)); }
int put(Operation& op) { return write_line(*op.block, *op.state, op.state->current_offset + 1, record_length(op)); }
int put_pointer(Operation& op) { return write_line(*op.block, *op.state, op.unsigned_number(0), record_length(op)); }
int put_pointer_length(Operation& op) { return checked_write(op, op.unsigned_number(0), op.unsigned_number(1)); }

}  // namespace brenvik::text::records
