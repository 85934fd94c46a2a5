// The BUILD family: BUILD of all keys (BUILDfile, PACK), of one key, of a
// dynamic index (with or without a filter), and BUILD by events, where the
// BUILD waits for the program to send BUILDevent and then tells the program
// how it goes (runtime/driver_events.h). The building itself is the table
// layer's (index_build.h).

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "drivers/base/driver_binding.h"
#include "drivers/base/file_state.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/tables/index_build.h"
#include "drivers/table/tables/table_open.h"
#include "drivers/table_driver/driver_file_access.h"
#include "drivers/table_driver/driver_handlers.h"
#include "drivers/table_driver/driver_locks.h"
#include "drivers/table_driver/driver_profile.h"
#include "runtime/driver_events.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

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

void post_error(Operation& op, int error) {
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  errors.set_error(error);
  errors.set_error_file(&op.file, op.block != nullptr ? op.block->file_name.value_or(std::string()) : std::string());
}

// What a BUILD started by BUILDevent tells the program. Progress is reported
// outside the operation section, so the program's other threads (and this
// one's event handlers) can use the driver meanwhile; only CLOSE and the
// other calls the state rule allows reach this file then.
class ProgramBuildEvents final : public table::BuildEvents {
 public:
  explicit ProgramBuildEvents(Operation& op) : op_(op) {}

  table::BuildStep progress(std::uint16_t percent) override {
    drivers::DrvFCB& block = *op_.block;
    // A table opened only for the BUILD counts as open meanwhile, so that
    // the program can end the BUILD by closing it.
    const bool was_open = (block.state & fs::kOpen) != 0;
    block.state |= fs::kOpen;
    const int depth = operation_section().leave_fully();
    std::int32_t answer = 0;
    try {
      answer = runtime::do_driver_event(runtime::kBuildProgressEvent, percent);
    } catch (...) {
      operation_section().enter_again(depth);
      throw;
    }
    operation_section().enter_again(depth);
    if (drivers::attached_block(op_.file) != &block) {
      lost_ = true;
      closed_ = true;
      return table::BuildStep::table_closed;
    }
    const table::TableState* table = table::table_state(block);
    if (table == nullptr || !table->attached() || (table->flags & table::table_flag::kOpen) == 0) {
      closed_ = true;
      return table::BuildStep::table_closed;
    }
    if (!was_open) block.state &= ~fs::kOpen;
    return answer != 0 ? table::BuildStep::cancel : table::BuildStep::go_on;
  }

  bool finished(int error) override {
    if (error != 0 && error != -1) post_error(op_, error);
    return runtime::do_driver_event(runtime::kBuildEndEvent, 1) != 0;
  }

  // The table was closed while the program ran: the BUILD ended there.
  bool closed() const { return closed_; }
  // ... and the block itself went with it.
  bool lost() const { return lost_; }

 private:
  Operation& op_;
  bool closed_ = false;
  bool lost_ = false;
};

// BUILD of every key that is not an INDEX, the first error kept; PACK then
// cuts the file at its end of data.
int build_all(Operation& op, bool pack, ProgramBuildEvents* events) {
  drivers::DrvFCB& block = *op.block;
  const bool was_open = (block.state & fs::kOpen) != 0;
  if (was_open && (block.access_mode & 0x03) != 2) return runtime::kAccessDenied;
  if (!was_open) {
    if (int rc = table::open_table(block, table::kBuildOpenMode, false, op.state->options)) return rc;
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
    request.events = events;
    const int rc = table::build_index_entry(block, *keys[n], request, op.state->options);
    // Closed while the program ran: nothing is left to build or close.
    if (events != nullptr && events->closed()) return 0;
    if (answer == 0) answer = rc;
    // The user's cancel ends the whole BUILD, not just this key's.
    if (events != nullptr && rc == table::kBuildCancelled) break;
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

int build_key(Operation& op, drivers::DrvKCB& key, std::optional<std::string_view> filter,
              ProgramBuildEvents* events) {
  table::BuildRequest request;
  request.filter = filter;
  request.events = events;
  return table::build_index_entry(*op.block, key, request, op.state->options);
}

// One BUILD of any kind, with its key and texts. With `events` (from
// BUILDevent) the program hears of its progress and its end.
int run_build(Operation& op, int code, drivers::DrvKCB* key, const std::string& first, const std::string& second,
              ProgramBuildEvents* events = nullptr) {
  int rc = 0;
  if (is_code(code, Op::BUILDfile) || is_code(code, Op::PACK)) {
    rc = build_all(op, is_code(code, Op::PACK), events);
    // The engine reports the end of a single key's BUILD; this one ends here.
    if (events != nullptr && !events->closed() && events->finished(rc) && rc == 0) rc = table::kBuildCancelled;
  } else {
    if (key == nullptr) return runtime::kInvalidKeyFile;
    if (is_code(code, Op::BUILDkey)) {
      rc = build_key(op, *key, std::nullopt, events);
    } else {
      // The component list was on top; BUILDdynfilter's filter below it.
      if (first.empty()) return runtime::kInvalidIndexString;
      if (int parsed = parse_components(*op.block, *key, first)) return parsed;
      rc = build_key(op, *key, is_code(code, Op::BUILDdynfilter) ? std::optional<std::string_view>(second) : std::nullopt,
                     events);
    }
  }
  if (events != nullptr && events->lost()) return rc;
  op.state->options.full_build = false;
  return rc;
}

}  // namespace

namespace files {

int build(Operation& op) {
  drivers::DrvFCB& block = *op.block;
  if ((block.state & fs::kBuildByEvents) != 0) {
    // The BUILD waits for BUILDevent, which the program sends when its
    // event loop comes round; it gets copies of the popped texts, which the
    // entry frees when this call ends.
    block.state &= ~fs::kBuildByEvents;
    block.pending_build_op = op.opcode;
    block.pending_build_key = op.key;
    block.pending_build_text = op.first;
    block.pending_build_second_text = op.second;
    // A program without windows is answered at once: the BUILD has run
    // when this returns, and its error is this call's.
    return runtime::ask_for_build_event(op.file);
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
  ProgramBuildEvents events(op);
  int rc = 0;
  try {
    rc = run_build(op, code, key, first, second, &events);
  } catch (const table::EngineFault&) {
    // The BUILD window must still hear that the BUILD is over.
    if (events.lost()) {
      op.block = nullptr;
    } else {
      block.state &= ~fs::kBuildInProgress;
    }
    post_error(op, runtime::kFileSystemError);
    runtime::do_driver_event(runtime::kBuildEndEvent, 1);
    throw;
  }
  if (events.lost()) {
    // The BUILD lost the block the program's file had: the file gets a
    // fresh one, as its next statement would have made.
    if (drivers::attached_block(op.file) == nullptr && drivers::attach(op.file, table_profile()) == 0) {
      if (drivers::DrvFCB* fresh = drivers::attached_block(op.file)) renew_driver_state(*fresh);
    }
    op.block = drivers::attached_block(op.file);
    op.state = op.block != nullptr ? &driver_state(*op.block) : nullptr;
    op.key = nullptr;
    if (op.block != nullptr) op.block->state &= ~fs::kBuildInProgress;
  } else {
    block.state &= ~fs::kBuildInProgress;
  }
  if (events.closed()) return 0;
  if (rc == -1) {
    op.value = -1;
    return 0;
  }
  return rc;
}

}  // namespace files
}  // namespace brenvik::table_driver
