// GETSTATE, RESTORESTATE and FREESTATE of the table driver: the shared
// saved-state code, with a replay that re-issues the program's own file
// statements. They come back into BRISQUET as ordinary operations (the
// operation section is re-entrant for its owner), so every step passes the
// state rules and the table layer's bookkeeping as the program's would.

#include <array>
#include <cstdint>
#include <string>

#include "drivers/base/saved_state.h"
#include "drivers/table_driver/driver_handlers.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::table_driver::states {
namespace {

using drivers::DriverOpcode;

int last_error() { return runtime::current_thread_context().errors().error_code(); }

// Calls the entry with an operation the runtime has no statement for.
std::int32_t call(runtime::FileControlBlock& file, DriverOpcode opcode, runtime::ArgumentSlot first = 0,
                  runtime::ArgumentSlot second = 0, runtime::ArgumentSlot third = 0) {
  const std::array<runtime::ArgumentSlot, 4> args{first, second, third, 0};
  return file.driver_entry(drivers::to_int(opcode), &file, args.data());
}

runtime::ArgumentSlot key_slot(runtime::KeyDescriptor* key) { return reinterpret_cast<runtime::ArgumentSlot>(key); }

class StatementReplay final : public drivers::StateReplay {
 public:
  int open(runtime::FileControlBlock& file, std::uint32_t mode) override {
    runtime::file_open(file, static_cast<std::int32_t>(mode));
    return last_error();
  }
  int close(runtime::FileControlBlock& file) override {
    runtime::file_close(file);
    return last_error();
  }
  int stream(runtime::FileControlBlock& file) override {
    runtime::file_stream(file);
    return last_error();
  }
  int lock(runtime::FileControlBlock& file) override {
    runtime::file_lock(file);
    return last_error();
  }
  int watch(runtime::FileControlBlock& file) override {
    runtime::file_watch(file);
    return last_error();
  }
  int hold(runtime::FileControlBlock& file, std::optional<std::int32_t> seconds) override {
    if (seconds) runtime::file_hold(file, *seconds);
    else runtime::file_hold(file);
    return last_error();
  }
  int reset(runtime::FileControlBlock& file, runtime::KeyDescriptor* key, std::string_view position) override {
    if (key != nullptr) runtime::file_reset_key(file, *key, position);
    else runtime::file_reset(file, position);
    return last_error();
  }
  int next(runtime::FileControlBlock& file) override {
    runtime::file_next(file);
    return last_error();
  }
  int previous(runtime::FileControlBlock& file) override {
    runtime::file_previous(file);
    return last_error();
  }
  int reget(runtime::FileControlBlock& file, std::string_view position) override {
    runtime::file_reget(file, position);
    return last_error();
  }
  int get_pointer(runtime::FileControlBlock& file, std::int32_t pointer) override {
    runtime::file_get_pointer(file, pointer);
    return last_error();
  }
  int position(runtime::FileControlBlock& file, runtime::KeyDescriptor* key, std::string& position) override {
    position = key != nullptr ? runtime::file_position_key(file, *key) : runtime::file_position(file);
    return last_error();
  }
  int set(runtime::FileControlBlock& file, DriverOpcode opcode, runtime::KeyDescriptor* key,
          runtime::ArgumentSlot pointer) override {
    switch (opcode) {
      case DriverOpcode::SETfileptr: call(file, opcode, pointer); break;
      case DriverOpcode::SETkeyptr:
      case DriverOpcode::SETkeykeyptr: call(file, opcode, key_slot(key), pointer); break;
      default: call(file, opcode, key_slot(key)); break;
    }
    return last_error();
  }
  int read_blob(runtime::FileControlBlock& file, std::uint32_t memo_number, std::string& bytes) override {
    runtime::ValueStack& values = runtime::current_thread_context().values();
    const std::int32_t size = call(file, DriverOpcode::BLOB_SIZE, memo_number);
    if (int rc = last_error()) return rc;
    // BLOB_YIELD pushes the bytes it yields: first byte 0, last size - 1.
    call(file, DriverOpcode::BLOB_YIELD, memo_number, 0, static_cast<runtime::ArgumentSlot>(size) - 1);
    bytes = values.empty() ? std::string() : values.pop();
    return last_error();
  }
  int write_blob(runtime::FileControlBlock& file, std::uint32_t memo_number, std::string_view bytes) override {
    runtime::ValueStack& values = runtime::current_thread_context().values();
    // The size first (which also empties it), then the bytes. The property
    // goes below the value: the entry pops the value first.
    values.push("31929");
    values.push(std::to_string(bytes.size()));
    call(file, DriverOpcode::BLOB_SET_PROP, memo_number);
    if (int rc = last_error()) return rc;
    if (bytes.empty()) return 0;
    values.push("31744");
    values.push(bytes);
    call(file, DriverOpcode::BLOB_SET_PROP, memo_number);
    return last_error();
  }
};

}  // namespace

// GETSTATE (BLOB flag): the state's id is the numeric result.
int get(Operation& op) {
  StatementReplay replay;
  const drivers::GetStateAnswer answer = drivers::get_state(*op.block, op.number(0) != 0, replay);
  op.value = answer.id;
  return answer.error;
}

// RESTORESTATE (id, restore-record flag).
int restore(Operation& op) {
  StatementReplay replay;
  return drivers::restore_state(op.file, op.args[0], op.number(1) != 0, replay);
}

// FREESTATE (id).
int free(Operation& op) { return drivers::free_state(op.args[0]); }

}  // namespace brenvik::table_driver::states
