// File operations of the comma-delimited driver: open and close, create,
// the name, SEND and the capability questions.

#include <string>

#include "drivers/base/capabilities.h"
#include "drivers/base/file_state.h"
#include "drivers/csv/csv_handlers.h"
#include "drivers/csv/csv_profile.h"
#include "drivers/flatfile/flat_file_file_handlers.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_open_mode.h"
#include "drivers/flatfile/flat_file_whole_file.h"

namespace brenvik::csv::files {
namespace {

namespace fs = drivers::file_state;
using flatfile::file_handlers::denies_writers;

}  // namespace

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
  drivers::DrvFCB& block = *op.block;
  block.access_mode = static_cast<std::uint32_t>(mode);
  block.state = denies_writers(block.access_mode) ? (block.state | fs::kExclusive) : (block.state & ~fs::kExclusive);
  block.state &= ~fs::kWriteAccess;
  s.next_offset = 0;
  s.next_line = 1;
  return 0;
}

int close(Operation& op) {
  if (op.block == nullptr || op.state == nullptr) return 0;
  const int rc = flatfile::close_flat_file(*op.state);
  op.block->state = 0;
  return rc;
}

// An empty file: zero records. 54 without the CREATE attribute.
int create(Operation& op) { return flatfile::create_flat_file(*op.block); }

int name(Operation& op) {
  const CsvFileState& s = *op.state;
  if (s.flat_file && s.flat_file->is_open()) op.text = s.opened_name;
  else op.text = op.block->file_name.value_or(std::string());
  return 0;
}

// The driver has no options: every text is taken and answered with nothing
// ("QUICKSCAN=on" from an import among them).
int send(Operation& op) {
  op.text.clear();
  return 0;
}

int get_property(Operation& op) {
  if (auto answer = drivers::capability_property(csv_capabilities(), op.first, op.number(0)))
    op.text = std::move(*answer);
  return 0;
}

}  // namespace brenvik::csv::files
