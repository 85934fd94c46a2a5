#pragma once
// What a handler of the binary driver is given and gives back, and the
// driver's handler tables (the flat-file operation over the core's own
// driver state: a record has nothing the core does not keep).

#include <cstdint>
#include <span>

#include "drivers/flatfile/flat_file_driver_state.h"
#include "drivers/flatfile/flat_file_operation.h"

namespace brenvik::binary {

using Operation = flatfile::FlatFileOperation<flatfile::FlatFileDriverState>;
using Handler = flatfile::OperationHandler<Operation>;
using HandlerEntry = flatfile::OperationEntry<Operation>;

// The operations the driver offers (its published list): one handler per code.
std::span<const HandlerEntry> driver_handlers();
// The handler of a code, from that list or from those the entry's frame
// answers itself (not published); null when there is none (80).
Handler find_handler(int opcode);

// The record operations: reads, writes and positions (binary_records.cpp).
int read_at(Operation& op, std::uint32_t pointer, std::uint32_t length);
int handle_next(Operation& op);
int handle_previous(Operation& op);
int handle_eof(Operation& op);

}  // namespace brenvik::binary
