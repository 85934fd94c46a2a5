// Record operations of the binary driver: a record is record-length bytes
// at a 1-based byte position, read into and written from the record buffer.

#include <algorithm>
#include <cstring>
#include <limits>

#include "drivers/base/file_state.h"
#include "drivers/binary/binary_handlers.h"
#include "drivers/binary/binary_operation.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_record_handlers.h"
#include "drivers/flatfile/flat_file_write.h"
#include "runtime/error_codes.h"

namespace brenvik::binary {
namespace {

using flatfile::driver_flag::kCurrentRecord;
using Op = drivers::DriverOpcode;

std::uint32_t record_length(const Operation& op) { return op.block->record_length; }

// Brings file_length up to date before a caller compares with it or divides it, and stops with
// kFileNotOpen when there is no file object.
int refresh(Operation& op) {
  if (!op.state->flat_file) return runtime::kFileNotOpen;
  return flatfile::refresh_file_length(*op.state);
}

// A given write length longer than the record would write bytes that are
// not the record's: refused rather than cut.
int checked_write(Operation& op, std::uint32_t pointer, std::uint32_t length) {
  if (length > record_length(op)) return runtime::kAccessDenied;
  if (length == 0) return flatfile::write_record(*op.block, *op.state, pointer, 0, true);
  return flatfile::write_record(*op.block, *op.state, pointer, length);
}

}  // namespace

// Shared by the GET forms, REGET, NEXT and PREVIOUS. The current-record flag is cleared first and
// set again only after a successful read, so a failure leaves no current record. Pointer 0 reads
// nothing and succeeds, which merely clears the flag.
int read_at(Operation& op, std::uint32_t pointer, std::uint32_t length) {
  flatfile::FlatFileDriverState& s = *op.state;
  s.set(kCurrentRecord, false);
  if (pointer == 0) return 0;
  // Zero or an oversized length becomes the record length, which keeps the read within the record.
  // checked_write refuses an oversized length instead.
  if (length == 0 || length > record_length(op)) length = record_length(op);
  if (int rc = refresh(op)) return rc;
  // Pointers are 1-based and offsets 0-based: in a 100-byte file pointer 100 is the last one
  // accepted, and 101 is refused.
  if (pointer - 1 >= s.file_length) return runtime::kRecordNotAvailable;
  s.current_offset = pointer - 1;
  std::uint8_t* record = op.block->record;
  if (record == nullptr) return runtime::kAccessDenied;
  // Laid down before the read so that a short last record does not keep bytes of the record read
  // before it.
  std::memcpy(record, s.blank_record.data(), std::min<std::size_t>(s.blank_record.size(), record_length(op)));
  flatfile::FlatFileBuffer& file = *s.flat_file;
  if (int rc = file.seek(s.current_offset)) return rc;
  const std::int64_t got = file.read(std::as_writable_bytes(std::span(record, length)));
  if (got < 0) {
    const int error = file.last_error();
    return error != 0 ? error : runtime::kAccessDenied;
  }
  // Can be less than length: with 250 bytes and 100-byte records, a read at pointer 201 gets 50.
  s.record_bytes = static_cast<std::uint32_t>(got);
  if (op.block->attributes & drivers::fcb_attr::kOem) flatfile::record_oem_to_ansi(*op.block, record);
  s.set(kCurrentRecord, true);
  return 0;
}

int handle_next(Operation& op) {
  flatfile::FlatFileDriverState& s = *op.state;
  const int rc = read_at(op, s.next_pointer, record_length(op));
  // Moves on by the bytes really read. After the 50 bytes at offset 200 this gives 251, which the
  // next read_at refuses as past the end.
  s.next_pointer = s.current_offset + s.record_bytes + 1;
  return rc;
}

// The starting point depends on the last sequential operation. After SET it is the last full
// record length of the file (250 bytes, length 100: pointer 151). After NEXT or PREVIOUS it is one
// record before the current offset (offset 200: pointer 101). Otherwise next_pointer is used as it
// stands.
int handle_previous(Operation& op) {
  flatfile::FlatFileDriverState& s = *op.state;
  // Signed and 64 bits wide, so that stepping back past the start goes below 1 instead of wrapping
  // to a huge pointer.
  std::int64_t pointer = s.next_pointer;
  const int last = op.block->last_sequential_op;
  if (last == drivers::to_int(Op::SETfile)) {
    if (int rc = refresh(op)) return rc;
    pointer = std::int64_t{s.file_length} - record_length(op) + 1;
  } else if (last == drivers::to_int(Op::NEXT) || last == drivers::to_int(Op::PREVIOUS)) {
    pointer = std::int64_t{s.current_offset} - record_length(op) + 1;
  }
  if (pointer < 1) {
    s.set(kCurrentRecord, false);
    return runtime::kRecordNotAvailable;
  }
  s.next_pointer = static_cast<std::uint32_t>(pointer);
  return read_at(op, s.next_pointer, record_length(op));
}

// Probes with a one-byte read at next_pointer rather than comparing lengths; a failed seek or read
// counts as the end. Moving the file position does no harm to record reads, because read_at seeks
// before it reads.
int handle_eof(Operation& op) {
  flatfile::FlatFileDriverState& s = *op.state;
  if (!s.flat_file) return runtime::kFileNotOpen;
  std::byte probe[1];
  const bool at_end = s.next_pointer == 0 || s.flat_file->seek(s.next_pointer - 1) != 0 ||
                      s.flat_file->read(probe) <= 0;
  op.value = at_end ? 1 : 0;
  return 0;
}

namespace records {

int get(Operation& op) { return read_at(op, op.unsigned_number(0), record_length(op)); }
int get_length(Operation& op) { return read_at(op, op.unsigned_number(0), op.unsigned_number(1)); }
int reget(Operation& op) {
  std::uint32_t pointer = 0;
  if (int rc = flatfile::record_handlers::decode_position(op.first, pointer)) return rc;
  return read_at(op, pointer, record_length(op));
}

int records(Operation& op) {
  if (int rc = refresh(op)) return rc;
  const std::uint32_t length = record_length(op);
  op.value = length == 0 ? 0 : static_cast<std::int32_t>(op.state->file_length / length);
  return 0;
}
int count_records(Operation& op) {
  const std::uint32_t length = record_length(op);
  std::int64_t count = 0;
  if (refresh(op) == 0 && length != 0) count = op.state->file_length / length;
  op.value = count > std::int64_t{op.number(0)} ? 1 : 0;
  return 0;
}

int add(Operation& op) { return flatfile::write_record(*op.block, *op.state, 0, record_length(op)); }
int add_length(Operation& op) { return checked_write(op, 0, op.unsigned_number(0)); }
// Rewrites at the offset the last read_at stored, turned back into a 1-based pointer.
int put(Operation& op) {
  return flatfile::write_record(*op.block, *op.state, op.state->current_offset + 1, record_length(op));
}
int put_pointer(Operation& op) {
  return flatfile::write_record(*op.block, *op.state, op.unsigned_number(0), record_length(op));
}
int put_pointer_length(Operation& op) { return checked_write(op, op.unsigned_number(0), op.unsigned_number(1)); }

}  // namespace records
}  // namespace brenvik::binary
