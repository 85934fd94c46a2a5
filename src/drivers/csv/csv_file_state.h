#pragma once
// What the comma-delimited driver keeps per file besides the flat-file
// core's state: the columns of the bound record and where the next record
// starts.

#include <cstdint>
#include <vector>

#include "drivers/csv/csv_columns.h"
#include "drivers/flatfile/flat_file_driver_state.h"

namespace brenvik::csv {

class CsvFileState : public flatfile::FlatFileDriverState {
 public:
  std::vector<Column> columns;         // made at OPEN
  std::vector<std::uint32_t> widths;  // of the columns
  std::uint64_t next_offset = 0;  // 0-based offset NEXT reads from
  std::uint64_t next_line = 1;    // the line number there
};

}  // namespace brenvik::csv
