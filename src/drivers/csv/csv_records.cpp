// Record operations of the comma-delimited driver: SET goes to the first
// record, NEXT reads one record into the record buffer's columns, RECORDS
// counts the records.

#include <cstring>
#include <limits>

#include "drivers/csv/csv_handlers.h"
#include "drivers/csv/csv_reader.h"
#include "drivers/csv/csv_window_source.h"
#include "runtime/error_codes.h"

namespace brenvik::csv::records {
namespace {

using flatfile::driver_flag::kCurrentRecord;

bool oem(const Operation& op) { return (op.block->attributes & drivers::fcb_attr::kOem) != 0; }

}  // namespace

int set(Operation& op) {
  op.state->next_offset = 0;
  op.state->next_line = 1;
  return 0;
}

// A faulty record is passed over (the next NEXT after a new SET reads on
// from the start again, as the state rules want); the record buffer keeps
// what it held, so nothing half-read is ever seen.
int next(Operation& op) {
  CsvFileState& s = *op.state;
  s.set(kCurrentRecord, false);
  if (!s.flat_file) return runtime::kFileNotOpen;
  if (op.block->record == nullptr) return runtime::kAccessDenied;
  WindowSource source(*s.flat_file);
  CsvReader reader(source, s.widths, oem(op));
  ReadResult r = reader.read(s.next_offset, s.next_line);
  if (r.kind == ReadResult::Kind::kReadError) return r.error;
  s.next_offset = r.next_offset;
  s.next_line = r.next_line;
  if (r.kind == ReadResult::Kind::kEnd) return runtime::kRecordNotAvailable;
  if (r.kind == ReadResult::Kind::kFault) {
    op.detail_code = std::to_string(static_cast<int>(r.fault));
    op.detail = std::move(r.detail);
    return runtime::kFileSystemError;
  }
  std::uint8_t* record = op.block->record;
  for (std::size_t i = 0; i < s.columns.size(); ++i) fill_column(record, s.columns[i], r.fields[i]);
  if (oem(op)) flatfile::record_oem_to_ansi(*op.block, record);
  s.set(kCurrentRecord, true);
  return 0;
}

// Every record counts, faulty ones too: the count is of what NEXT would
// step through. It reads the whole file.
int records(Operation& op) {
  CsvFileState& s = *op.state;
  if (!s.flat_file) return runtime::kFileNotOpen;
  WindowSource source(*s.flat_file);
  CsvReader reader(source, s.widths, oem(op));
  std::uint64_t offset = 0, line = 1;
  std::int64_t count = 0;
  for (;;) {
    ReadResult r = reader.read(offset, line);
    if (r.kind == ReadResult::Kind::kReadError) return r.error;
    if (r.kind == ReadResult::Kind::kEnd) break;
    offset = r.next_offset;
    line = r.next_line;
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  }
  op.value = static_cast<std::int32_t>(count);
  return 0;
}

}  // namespace brenvik::csv::records
