// The comma-delimited driver's own file operations: OPEN, which makes the
// columns and opens for reading only, SEND and the capability questions.
// CLOSE, CREATE and NAME are the flat-file core's.

#include <string>

#include "drivers/csv/csv_handlers.h"
#include "drivers/csv/csv_profile.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_open_mode.h"

namespace brenvik::csv::files {

namespace fh = flatfile::file_handlers;

int open(Operation& op) {
  CsvFileState& s = *op.state;
  if (int rc = columns_of(*op.block, s.columns, op.detail)) {
    op.detail_code = std::to_string(rc);
    return rc;
  }
  s.widths = widths_of(s.columns);
  // The driver never writes, so whatever access was asked the file is
  // opened for reading; its sharing is kept.
  const std::int32_t mode = op.number(0) & ~flatfile::open_mode::kAccessMask;
  if (int rc = flatfile::open_flat_file(*op.block, s, mode)) return rc;
  fh::note_open(*op.block, op.file, csv_profile(), mode);
  s.next_offset = 0;
  s.next_line = 1;
  return 0;
}

// The driver has no options: every text is taken and answered with nothing
// ("QUICKSCAN=on" from an import among them).
int send(Operation& op) {
  op.text.clear();
  return 0;
}

int get_property(Operation& op) { return fh::capability_property(op, csv_capabilities()); }

}  // namespace brenvik::csv::files
