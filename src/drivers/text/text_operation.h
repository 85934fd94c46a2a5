#pragma once
// What a handler of the text driver is given and gives back, and the
// driver's handler tables (the flat-file operation over the text driver's
// state: the core's, with the line end, TAB, CLIP and Ctrl-Z handling).

#include <span>

#include "drivers/flatfile/flat_file_operation.h"
#include "drivers/text/text_driver_state.h"

namespace brenvik::text {

using Operation = flatfile::FlatFileOperation<TextDriverState>;
using Handler = flatfile::OperationHandler<Operation>;
using HandlerEntry = flatfile::OperationEntry<Operation>;

// The operations the driver offers (its published list): one handler per code.
std::span<const HandlerEntry> driver_handlers();
// The handler of a code, from that list or from those the entry's frame
// answers itself (not published); null when there is none (80).
Handler find_handler(int opcode);

}  // namespace brenvik::text
