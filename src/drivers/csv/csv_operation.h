#pragma once
// What a handler of the comma-delimited driver is given and gives back, and
// the driver's handler tables (the flat-file operation over the driver's
// state: the core's, with the bound record's columns and where the next
// record starts).

#include <span>

#include "drivers/csv/csv_file_state.h"
#include "drivers/flatfile/flat_file_operation.h"

namespace brenvik::csv {

using Operation = flatfile::FlatFileOperation<CsvFileState>;
using Handler = flatfile::OperationHandler<Operation>;
using HandlerEntry = flatfile::OperationEntry<Operation>;

// The operations the driver offers (its published list): one handler per code.
std::span<const HandlerEntry> driver_handlers();
// The handler of a code, from that list or from those the entry's frame
// answers itself (not published); null when there is none (80).
Handler find_handler(int opcode);

}  // namespace brenvik::csv
