// File operations of the text driver: open and close, whole-file
// operations, flushing, locking, names, SEND and properties.

#include <string>

#include "drivers/base/capabilities.h"
#include "drivers/base/file_state.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_options.h"
#include "drivers/text/text_handlers.h"
#include "drivers/text/text_import_file.h"
#include "drivers/text/text_options.h"
#include "drivers/text/text_profile.h"
#include "runtime/error_codes.h"

namespace brenvik::text::files {
namespace {

namespace fs = drivers::file_state;
using flatfile::file_handlers::denies_writers;
using flatfile::file_handlers::trimmed_upper;

bool is_open(const Operation& op) { return (op.block->state & fs::kOpen) != 0; }

}  // namespace

int open(Operation& op) {
  const std::int32_t mode = op.number(0);
  // CLIP and TAB start over at every OPEN; the line end and CTRLZISEOF last
  // for the attachment. Then the driver string has its say.
  op.state->clip = true;
  op.state->tab_size = kDefaultTabSize;
  if (int rc = flatfile::open_flat_file(*op.block, *op.state, mode)) return rc;
  drivers::DrvFCB& block = *op.block;
  if (block.driver_string) apply_text_driver_string(*op.state, *block.driver_string);
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state = (mode & 0x03) != 0 ? (block.state | fs::kWriteAccess) : (block.state & ~fs::kWriteAccess);
  const drivers::DriverProfile& profile = text_profile();
  if (profile.activation != nullptr)
    profile.activation->activate(op.file, mode == 0 ? 0x40u : static_cast<std::uint32_t>(mode));
  return 0;
}

int send(Operation& op) {
  const std::string command = trimmed_upper(op.first);
  if (command == "REGISTER") {
    // The record's address as text; the numeric answer cannot hold it.
    op.text = std::to_string(reinterpret_cast<std::uintptr_t>(&text_registration()));
    if (!is_open(op)) op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "CLEANUP") {
    op.block->destroy_on_next_call = 1;
    return 0;
  }
  if (command == "IMPORTFILE") return import_text_file(op);
  op.text = send_text_option(*op.block, *op.state, op.first);
  return 0;
}

int get_property(Operation& op) {
  if (auto answer = drivers::capability_property(text_capabilities(), op.first, op.number(0)))
    op.text = std::move(*answer);
  return 0;
}

}  // namespace brenvik::text::files
