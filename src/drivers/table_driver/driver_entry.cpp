// The entry runs these steps; the code below names them by number.
//    1  QUERY_VIEW answers 0 at once.
//    2  The driver-wide locks (STARTRAN's write hold outlives the call).
//    3  (Nothing here: the engine's error trap is a C++ exception frame per
//       call, so a handler that calls back into the entry has its own.)
//    4  The control block's link is read.
//    5  A block marked destroy-on-next-call is destroyed first.
//    6  The operation's strings are popped.
//    7  A block is attached when there is none.
//    8  Timing starts when the block is traced.
//    9  A key operation's key block is taken from its first argument.
//   10  Without a block: on to step 15.
//   11  After RESTORESTATE, NEXT, PREVIOUS and SKIP resume where it left off.
//   12  The damage gate.
//   13  The state rule.
//   14  The names are read afresh for a file that is not open.
//   15  The engine's error trap is armed ...
//   16  ... and the handler runs under it.
//   17  The trace line.
//   18  The table layer's end of operation.
//   19  (Nothing here either, for the same reason; the entry frame releases
//       the popped strings.)
//   20  The state update.
//   21  The result string.
//   22  The bookkeeping of the block.
//   23  The error is posted.

#include "drivers/table_driver/driver_entry.h"

#include <array>
#include <chrono>
#include <initializer_list>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "drivers/base/driver_binding.h"
#include "drivers/base/entry_frame.h"
#include "drivers/base/file_state.h"
#include "drivers/base/state_rules.h"
#include "drivers/base/trace.h"
#include "drivers/table/store/engine_error_exit.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table_driver/driver_hooks.h"
#include "drivers/table_driver/driver_locks.h"
#include "drivers/table_driver/driver_operation.h"
#include "drivers/table_driver/driver_profile.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::table_driver {
namespace {

using Op = drivers::DriverOpcode;
namespace fs = drivers::file_state;

constexpr int op_code(Op op) { return drivers::to_int(op); }

bool is_one_of(std::int32_t opcode, std::initializer_list<int> codes) {
  for (int code : codes)
    if (code == opcode) return true;
  return false;
}

// Guards the control-block link of files without THREAD, which threads share.
std::mutex& link_mutex() {
  static std::mutex mutex;
  return mutex;
}

class LinkGuard {
 public:
  explicit LinkGuard(const runtime::FileControlBlock& file) {
    if ((file.attributes & runtime::kFileThread) == 0) lock_.emplace(link_mutex());
  }

 private:
  std::optional<std::unique_lock<std::mutex>> lock_;
};

drivers::DrvFCB* linked_block(const runtime::FileControlBlock& file) {
  LinkGuard guard(file);
  return drivers::attached_block(file);
}

constexpr std::array<runtime::ArgumentSlot, 4> kNoArguments{};

// The locks of step 2, given back in step 24. STARTRAN keeps its write hold
// when it succeeds; both transaction brackets also take the operation
// section for the call itself, so their state updates never race a handler.
class EntryLocks {
 public:
  explicit EntryLocks(std::int32_t opcode) : opcode_(opcode) {
    if (opcode == op_code(Op::STARTRAN)) {
      wrote_ = transaction_lock().lock_write();
      operation_section().enter();
    } else if (opcode == op_code(Op::ENDTRAN)) {
      operation_section().enter();
    } else {
      transaction_lock().lock_read();
      operation_section().enter();
    }
  }
  ~EntryLocks() {
    operation_section().leave();
    if (opcode_ == op_code(Op::STARTRAN)) {
      if (wrote_ && failed_) transaction_lock().unlock_write();
    } else if (opcode_ == op_code(Op::ENDTRAN)) {
      transaction_lock().unlock_write();
    } else {
      transaction_lock().unlock_read();
    }
  }
  EntryLocks(const EntryLocks&) = delete;
  EntryLocks& operator=(const EntryLocks&) = delete;

  bool wrote() const { return wrote_; }
  void set_failed(bool failed) { failed_ = failed; }

 private:
  std::int32_t opcode_;
  bool wrote_ = false;
  bool failed_ = false;
};

void reload_names(drivers::DrvFCB& block) {
  const runtime::FileControlBlock& file = *block.file;
  if ((block.fixed_names & drivers::fixed_name::kFileName) == 0 && file.file_name_length != 0)
    block.file_name = runtime::make_cstring(file.file_name, file.file_name_length);
  if ((block.fixed_names & drivers::fixed_name::kOwner) == 0 && file.owner_length != 0)
    block.owner = drivers::SecretText::from_name(file.owner, file.owner_length);
  if ((block.fixed_names & drivers::fixed_name::kDriverString) == 0 && file.driver_string_length != 0)
    block.driver_string = runtime::make_cstring(file.driver_string, file.driver_string_length);
}

// The name engine error texts and ERRORFILE() give: the picked table's
// when there is one, else the file's.
std::string error_file_name(const runtime::FileControlBlock& file, const drivers::DrvFCB* block) {
  if (block != nullptr && block->table_name && !block->table_name->empty()) return *block->table_name;
  if (block != nullptr && block->file_name) return *block->file_name;
  return runtime::make_cstring(file.file_name, file.file_name_length).value_or(std::string());
}

// What one call carries from step to step besides the frame's call.
struct CallContext {
  drivers::DrvFCB* block = nullptr;
  drivers::DrvKCB* key = nullptr;
  bool attached_now = false;
  bool error_posted = false;                       // the attach posted its own error
  std::optional<table::FileErrorReport> detail;    // engine code and text of a 90
  std::chrono::steady_clock::time_point started{};
  bool timing = false;
  std::string name;  // for ERRORFILE()
};

std::int32_t enter(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args);

// Step 11: after RESTORESTATE, put the file back on the record it stood on
// through the runtime's own statements, so that NEXT returns the record
// after the saved one (or the first after its place when it is gone).
int resynchronise(std::int32_t opcode, runtime::FileControlBlock& file, drivers::DrvFCB& start) {
  // A copy: the nested RESET's own bookkeeping frees the block's one.
  const std::string saved = start.resume_position;
  runtime::KeyDescriptor* order = start.order_key != nullptr ? start.order_key->descriptor : nullptr;
  runtime::ErrorState& errors = runtime::current_thread_context().errors();
  auto reset_to = [&](const std::string& position) {
    if (order != nullptr) runtime::file_reset_key(file, *order, position);
    else runtime::file_reset(file, position);
    return errors.error_code();
  };
  if (int rc = reset_to(saved)) return rc;
  if (opcode == op_code(Op::NEXT)) runtime::file_next(file);
  else runtime::file_previous(file);
  if (errors.error_code() != 0) return reset_to(saved);
  const std::string now = order != nullptr ? runtime::file_position_key(file, *order) : runtime::file_position(file);
  if (now != saved) return reset_to(now);
  return 0;
}

// Steps 15 and 16: the handler under the engine's error trap.
// The position text of the block's last NEXT or PREVIOUS, as SAVESTATE
// keeps it.
void settle_read_position(Operation& op) {
  op.state->read_position_pending = false;
  try {
    op.block->last_read_position = current_record_position(op, op.block->order_key).value_or(std::string());
  } catch (...) {
    op.block->last_read_position.clear();
  }
}

int run_handler(Operation& op, CallContext& context) {
  const Handler handler = find_handler(op.opcode);
  if (handler == nullptr) return runtime::kUnsupportedFileDriverFunction;
  try {
    const int rc = handler(op);
    // A cipher that could not be made posted its number and text as the
    // file error.
    if (rc != 0 && !context.detail && op.table() != nullptr && op.table()->cipher_failure) {
      const table::CipherFailure& failure = *op.table()->cipher_failure;
      context.detail = table::FileErrorReport{failure.number, std::to_string(failure.number), failure.text};
    }
    return rc;
  } catch (const table::EngineFault& fault) {
    drivers::DrvFCB* block = linked_block(op.file);
    if (block != nullptr) driver_state(*block).damage = fault.status();
    context.detail = table::file_error_report(fault.status());
    return runtime::kFileSystemError;
  } catch (const std::bad_alloc&) {
    return runtime::kInsufficientMemory;
  }
}

// Step 18: the table layer's end of operation, under a fresh trap.
int end_of_operation(Operation& op, CallContext& context) {
  try {
    return after_operation(op);
  } catch (const table::EngineFault& fault) {
    if (op.state != nullptr) op.state->damage = fault.status();
    context.detail = table::file_error_report(fault.status());
    return runtime::kFileSystemError;
  } catch (const std::bad_alloc&) {
    return runtime::kInsufficientMemory;
  }
}

bool damage_lets_through(std::int32_t opcode) {
  return is_one_of(opcode, {op_code(Op::CLOSE), op_code(Op::NAME), op_code(Op::REMOVE), op_code(Op::SET_PROPERTY)});
}

// Steps 4 to 16.
int run_steps(drivers::EntryCall& call, Operation& op, CallContext& context) {
  const std::int32_t opcode = call.opcode;
  runtime::FileControlBlock& file = call.file;
  op.args = call.args;
  op.first = call.first;
  op.second = call.second;

  // Step 4 and 5: the link, and a block that asked to be destroyed.
  drivers::DrvFCB* block = linked_block(file);
  int rc = 0;
  if (block != nullptr && block->destroy_on_next_call != 0 && opcode != op_code(Op::DESTROY)) {
    enter(op_code(Op::DESTROY), file, kNoArguments.data());
    rc = runtime::current_thread_context().errors().error_code();
    block = nullptr;
  }

  // Step 7: attach.
  if (block == nullptr && opcode != op_code(Op::CLOSE) && opcode != op_code(Op::DESTROY)) {
    LinkGuard guard(file);
    const int attached = opcode == op_code(Op::DFFILEdescribe)
                             ? drivers::allocate_control_block(file, table_profile())
                             : drivers::attach(file, table_profile());
    if (attached != 0) {
      context.error_posted = true;  // attach posts its error with its detail
      return attached;
    }
    block = drivers::attached_block(file);
    context.attached_now = true;
    if (block != nullptr) renew_driver_state(*block);
  }

  // Step 8 and 9: timing, and the key of a key operation.
  context.block = block;
  op.block = block;
  op.state = block != nullptr ? &driver_state(*block) : nullptr;
  if (op.state != nullptr && op.state->read_position_pending && opcode != op_code(Op::NEXT) &&
      opcode != op_code(Op::PREVIOUS)) {
    settle_read_position(op);
  }
  if (block != nullptr && drivers::operation_traced(*block)) {
    context.timing = true;
    context.started = std::chrono::steady_clock::now();
  }
  if (block != nullptr && is_key_operation(opcode) && call.args[0] != 0) {
    op.key = drivers::key_block_for(*block, reinterpret_cast<const void*>(call.args[0]));
    if (op.key == nullptr) return runtime::kInvalidKeyFile;
  }
  context.key = op.key;
  if (block == nullptr) {
    rc = run_handler(op, context);
    return rc;
  }
  if (op.state == nullptr) return runtime::kInsufficientMemory;

  // Step 11: re-synchronise after RESTORESTATE.
  if (is_one_of(opcode, {op_code(Op::NEXT), op_code(Op::PREVIOUS), op_code(Op::SKIP)}) &&
      !block->resume_position.empty()) {
    const int resync = resynchronise(opcode, file, *block);
    block = linked_block(file);
    context.block = block;
    op.block = block;
    op.state = block != nullptr ? &driver_state(*block) : nullptr;
    if (resync != 0) return resync;
    if (block == nullptr || op.state == nullptr) return runtime::kFileNotOpen;
    block->resume_position.clear();
    if (op.key != nullptr && drivers::key_block_for(*block, op.key->descriptor) != op.key) op.key = nullptr;
  }

  // Step 12: the damage gate. A fault inside a change made through another
  // handle of the same file abandoned this one's changes too.
  if (op.state->damage == 0) {
    if (const table::TableState* table = op.table(); table != nullptr && table->damaged)
      op.state->damage = table::status::kChangesAbandoned;
  }
  if (op.state->damage != 0) {
    if (!damage_lets_through(opcode)) {
      context.detail = table::file_error_report(op.state->damage);
      return runtime::kFileSystemError;
    }
    if (opcode == op_code(Op::CLOSE)) block->state |= fs::kOpen;
  }

  // Step 13: the state rule.
  drivers::StateView view = block->state_view();
  std::optional<drivers::KeyStateView> key_view;
  if (op.key != nullptr) key_view.emplace(op.key->state_view());
  rc = drivers::check_state(view, key_view ? &*key_view : nullptr, opcode, call.first);
  if (rc != 0) return rc;

  // Step 14: names afresh for a file that is not open.
  if (reloads_names(opcode) && (block->state & fs::kOpen) == 0) reload_names(*block);

  // Step 15 and 16.
  rc = run_handler(op, context);
  return rc;
}

// Steps 17 to 22.
void finish_steps(drivers::EntryCall& call, Operation& op, CallContext& context) {
  const std::int32_t opcode = call.opcode;
  runtime::FileControlBlock& file = call.file;
  int rc = call.error;
  // A handler may have called back into the entry, or given the block up.
  drivers::DrvFCB* block = op.block_released ? nullptr : linked_block(file);
  if (block != context.block) {
    context.block = block;
    op.block = block;
    op.state = block != nullptr ? &driver_state(*block) : nullptr;
    op.key = nullptr;
    context.key = nullptr;
  }

  // Step 17: trace.
  if (block != nullptr && context.timing) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - context.started);
    drivers::trace_operation(*block, context.key, opcode, rc, elapsed);
  }

  // Step 18: the table layer's end of operation.
  if (block != nullptr && op.state != nullptr && !context.error_posted) {
    const int after = end_of_operation(op, context);
    if (rc == 0 || rc == drivers::kCheckSkip) {
      if (after != 0) rc = after;
    }
  }

  // Step 20: the state update.
  if (block != nullptr) {
    drivers::StateView view = block->state_view();
    std::optional<drivers::KeyStateView> key_view;
    if (context.key != nullptr) key_view.emplace(context.key->state_view());
    drivers::update_state(view, key_view ? &*key_view : nullptr, opcode, rc, context.attached_now);
  }

  // Step 21 is the frame's: the result string.
  call.result = op.text;
  call.value = op.value;

  // Step 22.
  if (block != nullptr) {
    block->last_result = rc == drivers::kCheckSkip ? 0 : rc;
    const std::uint32_t touched = block->touched;
    runtime::ErrorState& errors = runtime::current_thread_context().errors();
    if (rc == 0 && (touched & drivers::touched::kClearsError)) errors.clear_error();
    if (rc == runtime::kInvalidRecordDeclaration) block->destroy_on_next_call = 1;
    if (rc == runtime::kCreatesDuplicateKey && block->duplicate_key == nullptr && op.state != nullptr) {
      const bool ignore_current = is_one_of(opcode, {op_code(Op::PUT), op_code(Op::PUTfileptr), op_code(Op::PUTfileptrlen)});
      try {
        block->duplicate_key = duplicated_key(op, ignore_current);
      } catch (...) {
        // The search only names the key; the ADD or PUT has failed either way.
      }
    }
    if (opcode == op_code(Op::CREATE) && rc != 0) block->destroy_on_next_call = 1;
    if (touched & drivers::touched::kSequentialOp) {
      block->last_sequential_op = opcode;
      block->last_sequential_result = rc;
      if ((opcode == op_code(Op::NEXT) || opcode == op_code(Op::PREVIOUS)) && op.state != nullptr) {
        // Built from the record as read: deferred while the engine's copy of
        // it stands for it, else (the record buffer, which the program may
        // change) built now.
        const table::TableState* table = op.table();
        if (table != nullptr && table->saved_image.size() == block->record_length) {
          op.state->read_position_pending = true;
        } else {
          settle_read_position(op);
        }
      }
    }
    if (touched & drivers::touched::kRecordOp) block->last_record_op = opcode;
    else if (touched & drivers::touched::kForgetRecordOp) block->last_record_op = 0;
    if (touched & drivers::touched::kDropResumePosition) block->resume_position.clear();
  }
  context.name = error_file_name(file, block);
  if (opcode == op_code(Op::DESTROY) || opcode == op_code(Op::DFFILEdescribe)) {
    if (block != nullptr) {
      LinkGuard guard(file);
      forget_driver_state(block);
      drivers::detach(file, table_profile());
    } else {
      const drivers::DriverProfile& profile = table_profile();
      if (profile.activation != nullptr) profile.activation->deactivate(file);
    }
  }
  call.error = rc;
}

std::int32_t enter(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args) {
  if (args == nullptr) args = kNoArguments.data();
  EntryLocks locks(opcode);
  Operation op(opcode, file);
  CallContext context;

  drivers::EntrySteps steps;
  steps.run = [&](drivers::EntryCall& call) {
    if (opcode == op_code(Op::STARTRAN) && !locks.wrote()) {
      // This thread's transaction is already running: nothing more to take.
      return runtime::kLogoutAlreadyActive;
    }
    return run_steps(call, op, context);
  };
  steps.finish = [&](drivers::EntryCall& call) { finish_steps(call, op, context); };
  const drivers::EntryFaultHandler on_fault = [](drivers::EntryCall&, const std::exception* fault) {
    if (dynamic_cast<const std::bad_alloc*>(fault) != nullptr) return runtime::kInsufficientMemory;
    return runtime::kFileSystemError;
  };
  const drivers::EntryOutcome outcome = drivers::run_entry_frame(opcode, file, args, steps, on_fault);
  const int rc = outcome.error;
  locks.set_failed(rc != 0 && rc != drivers::kCheckSkip);

  // Step 23: post the error.
  if (rc != 0 && rc != drivers::kCheckSkip && !context.error_posted) {
    runtime::ErrorState& errors = runtime::current_thread_context().errors();
    errors.set_error(rc);
    if (context.detail) errors.set_file_error(context.detail->code, context.detail->text);
    errors.set_error_file(&file, context.name.empty() ? error_file_name(file, nullptr) : context.name);
  }
  if (opcode == op_code(Op::EOF_) || opcode == op_code(Op::BOF)) {
    if (rc != 0) return 1;
  }
  return outcome.value;
}

}  // namespace

bool is_key_operation(std::int32_t opcode) {
  return is_one_of(opcode, {5, 6, 15, 17, 28, 33, 34, 42, 44, 45, 46, 47, 57, 62, 64, 67, 85, 86, 89});
}

bool reloads_names(std::int32_t opcode) {
  return is_one_of(opcode, {3, 9, 10, 13, 23, 25, 26, 37, 38, 48, 52, 60, 72});
}

std::int32_t table_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                         const runtime::ArgumentSlot* args) noexcept {
  if (opcode == op_code(Op::QUERY_VIEW)) return 0;
  try {
    if (file == nullptr) {
      // No file to work on: still take the strings and give the one result.
      runtime::ValueStack& stack = runtime::current_thread_context().values();
      for (int i = drivers::popped_string_count(opcode); i > 0 && !stack.empty(); --i) stack.pop();
      if (drivers::pushes_result_string(opcode)) stack.push_null();
      return 0;
    }
    return enter(opcode, *file, args);
  } catch (...) {
    // Only the runtime's own bookkeeping can throw out here; the call fails.
    return 0;
  }
}

}  // namespace brenvik::table_driver
