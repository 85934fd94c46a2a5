// The binary driver's own file operations: OPEN with the core's options,
// SEND and the capability questions. The rest are the flat-file core's.

#include <string>

#include "drivers/binary/binary_handlers.h"
#include "drivers/binary/binary_import_file.h"
#include "drivers/binary/binary_profile.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_options.h"
#include "runtime/error_codes.h"

namespace brenvik::binary::files {

namespace fh = flatfile::file_handlers;

int open(Operation& op) {
  const std::int32_t mode = op.number(0);
  if (int rc = flatfile::open_flat_file(*op.block, *op.state, mode)) return rc;
  fh::note_open(*op.block, op.file, binary_profile(), mode);
  return 0;
}

int send(Operation& op) {
  const std::string command = fh::trimmed_upper(op.first);
  if (auto rc = fh::send_life_command(op, command, binary_registration())) return *rc;
  if (command == "IMPORTFILE") return refuse_import_file(op);
  op.text = flatfile::send_flat_file_option(*op.block, *op.state, op.first);
  return 0;
}

int get_property(Operation& op) { return fh::capability_property(op, binary_capabilities()); }

}  // namespace brenvik::binary::files
