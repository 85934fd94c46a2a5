// The text driver's own file operations: OPEN with its own options beside
// the core's, SEND and the capability questions. The rest are the flat-file
// core's.

#include <string>

#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/text/text_handlers.h"
#include "drivers/text/text_import_file.h"
#include "drivers/text/text_options.h"
#include "drivers/text/text_profile.h"
#include "runtime/error_codes.h"

namespace brenvik::text::files {

namespace fh = flatfile::file_handlers;

int open(Operation& op) {
  const std::int32_t mode = op.number(0);
  // CLIP and TAB start over at every OPEN; the line end and CTRLZISEOF last
  // for the attachment. Then the driver string has its say.
  op.state->clip = true;
  op.state->tab_size = kDefaultTabSize;
  if (int rc = flatfile::open_flat_file(*op.block, *op.state, mode)) return rc;
  if (op.block->driver_string) apply_text_driver_string(*op.state, *op.block->driver_string);
  fh::note_open(*op.block, op.file, text_profile(), mode);
  return 0;
}

int send(Operation& op) {
  const std::string command = fh::trimmed_upper(op.first);
  if (auto rc = fh::send_life_command(op, command, text_registration())) return *rc;
  if (command == "IMPORTFILE") return import_text_file(op);
  op.text = send_text_option(*op.block, *op.state, op.first);
  return 0;
}

int get_property(Operation& op) { return fh::capability_property(op, text_capabilities()); }

}  // namespace brenvik::text::files
