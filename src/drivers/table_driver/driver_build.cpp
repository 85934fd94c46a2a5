// The BUILD family: BUILD of all keys (BUILDfile, PACK), of one key, of a
// dynamic index (with or without a filter), and BUILD by events, where the
// BUILD waits for BUILDevent. The building itself is the table layer's
// (index_build.h).

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "drivers/base/file_state.h"
#include "drivers/table/index_build.h"
#include "drivers/table/table_open.h"
#include "drivers/table_driver/driver_file_access.h"
#include "drivers/table_driver/driver_handlers.h"
#include "runtime/error_codes.h"

namespace brenvik::table_driver {
namespace {

using Op = drivers::DriverOpcode;
namespace fs = drivers::file_state;

bool is_code(int code, Op op) { return code == drivers::to_int(op); }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// A dynamic index's components from their text: names separated by commas,
// each with blanks before it and an optional sign ("-" descending). A name
// no field has answers 76, leaving the key as it was.
int parse_components(drivers::DrvFCB& block, drivers::DrvKCB& key, std::string_view text) {
  std::vector<drivers::KeyComponent> components;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::uint32_t descending = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) descending = text[i++] == '-' ? 1 : 0;
    const std::size_t comma = text.find(',', i);
    const std::string_view name = text.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
    drivers::DrvFLD* match = nullptr;
    for (drivers::DrvFLD& field : block.fields)
      if (same_name(field.name, name)) {
        match = &field;
        break;
      }
    if (match == nullptr) return runtime::kInvalidIndexString;
    components.push_back({match, descending});
    if (comma == std::string_view::npos) break;
    i = comma + 1;
  }
  key.components = std::move(components);
  return 0;
}

// BUILD of every key that is not an INDEX, the first error kept; PACK then
// cuts the file at its end of data.
int build_all(Operation& op, bool pack) {
  drivers::DrvFCB& block = *op.block;
  const bool was_open = (block.state & fs::kOpen) != 0;
  if (was_open && (block.access_mode & 0x03) != 2) return runtime::kAccessDenied;
  if (!was_open) {
    if (int rc = table::open_table(block, table::kBuildOpenMode, false, op.state->options)) return rc;
    use_driver_pauses(op);
  }
  int answer = 0;
  if (op.state->options.full_build) {
    // The stored collating sequence is rewritten from the current one first.
    table::TableState* table = op.table();
    answer = table->file->leave_read_state();
    if (answer == 0) table::rewrite_collation(block);
  }
  std::vector<drivers::DrvKCB*> keys;
  for (drivers::DrvKCB& key : block.keys)
    if ((key.attributes & drivers::kcb_attr::kIndex) == 0) keys.push_back(&key);
  // Every key is built even after one fails; the first error is kept.
  const bool prepared = answer == 0;
  for (std::size_t n = 0; prepared && n < keys.size(); ++n) {
    table::BuildRequest request;
    request.pass = static_cast<std::uint32_t>(n + 1);
    request.passes = static_cast<std::uint32_t>(keys.size());
    const int rc = table::build_index_entry(block, *keys[n], request, op.state->options);
    if (answer == 0) answer = rc;
  }
  if (pack && answer == 0) {
    table::TableState* table = op.table();
    if (table != nullptr && table->attached() && !table->file->in_transaction()) {
      answer = table->file->enter_read_state();
      if (answer == 0) answer = table->file->truncate();
    }
  }
  if (!was_open) {
    const int closed = table::close_table(block);
    if (answer == 0) answer = closed;
  }
  return answer;
}

int build_key(Operation& op, drivers::DrvKCB& key, std::optional<std::string_view> filter) {
  table::BuildRequest request;
  request.filter = filter;
  return table::build_index_entry(*op.block, key, request, op.state->options);
}

// One BUILD of any kind, with its key and texts.
int run_build(Operation& op, int code, drivers::DrvKCB* key, const std::string& first, const std::string& second) {
  int rc = 0;
  if (is_code(code, Op::BUILDfile) || is_code(code, Op::PACK)) {
    rc = build_all(op, is_code(code, Op::PACK));
  } else {
    if (key == nullptr) return runtime::kInvalidKeyFile;
    if (is_code(code, Op::BUILDkey)) {
      rc = build_key(op, *key, std::nullopt);
    } else {
      // The component list was on top; BUILDdynfilter's filter below it.
      if (first.empty()) return runtime::kInvalidIndexString;
      if (int parsed = parse_components(*op.block, *key, first)) return parsed;
      rc = build_key(op, *key, is_code(code, Op::BUILDdynfilter) ? std::optional<std::string_view>(second) : std::nullopt);
    }
  }
  op.state->options.full_build = false;
  return rc;
}

}  // namespace

namespace files {

int build(Operation& op) {
  drivers::DrvFCB& block = *op.block;
  if ((block.state & fs::kBuildByEvents) != 0) {
    // The BUILD waits for BUILDevent, which the program sends when its
    // event loop comes round.
    block.state &= ~fs::kBuildByEvents;
    block.pending_build_op = op.opcode;
    block.pending_build_key = op.key;
    block.pending_build_text = op.first;
    block.pending_build_second_text = op.second;
    return 0;
  }
  return run_build(op, op.opcode, op.key, op.first, op.second);
}

int build_event(Operation& op) {
  drivers::DrvFCB& block = *op.block;
  if (block.pending_build_op == 0) return 0;
  const int code = block.pending_build_op;
  drivers::DrvKCB* key = block.pending_build_key;
  const std::string first = block.pending_build_text.value_or(std::string());
  const std::string second = block.pending_build_second_text.value_or(std::string());
  block.pending_build_op = 0;
  block.pending_build_key = nullptr;
  block.pending_build_text.reset();
  block.pending_build_second_text.reset();
  block.state |= fs::kBuildInProgress;
  const int rc = run_build(op, code, key, first, second);
  block.state &= ~fs::kBuildInProgress;
  if (rc == -1) {
    op.value = -1;
    return 0;
  }
  return rc;
}

}  // namespace files
}  // namespace brenvik::table_driver
