// File operations of the binary driver: open and close, whole-file
// operations, flushing, locking, names, SEND and properties.

#include <string>

#include "drivers/base/capabilities.h"
#include "drivers/base/file_state.h"
#include "drivers/binary/binary_handlers.h"
#include "drivers/binary/binary_import_file.h"
#include "drivers/binary/binary_profile.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_options.h"
#include "runtime/error_codes.h"

namespace brenvik::binary::files {
namespace {

namespace fs = drivers::file_state;
using flatfile::file_handlers::denies_writers;
using flatfile::file_handlers::trimmed_upper;

bool is_open(const Operation& op) { return (op.block->state & fs::kOpen) != 0; }

}  // namespace

int open(Operation& op) {
  const std::int32_t mode = op.number(0);
  if (int rc = flatfile::open_flat_file(*op.block, *op.state, mode)) return rc;
  drivers::DrvFCB& block = *op.block;
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state = (mode & 0x03) != 0 ? (block.state | fs::kWriteAccess) : (block.state & ~fs::kWriteAccess);
  const drivers::DriverProfile& profile = binary_profile();
  if (profile.activation != nullptr)
    profile.activation->activate(op.file, mode == 0 ? 0x40u : static_cast<std::uint32_t>(mode));
  return 0;
}

int send(Operation& op) {
  const std::string command = trimmed_upper(op.first);
  if (command == "REGISTER") {
    // The record's address as text; the numeric answer cannot hold it.
    op.text = std::to_string(reinterpret_cast<std::uintptr_t>(&binary_registration()));
    if (!is_open(op)) op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "CLEANUP") {
    op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "IMPORTFILE") return refuse_import_file(op);
  op.text = flatfile::send_flat_file_option(*op.block, *op.state, op.first);
  return 0;
}

int get_property(Operation& op) {
  if (auto answer = drivers::capability_property(binary_capabilities(), op.first, op.number(0)))
    op.text = std::move(*answer);
  return 0;
}

}  // namespace brenvik::binary::files
