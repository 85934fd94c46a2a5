#pragma once
// The entry shared by the flat-file drivers (DOS, ASCII, BASIC): the one
// function through which the runtime's file statements reach such a driver.
//
// For each call, inside the drivers' shared entry frame (entry_frame.h):
// pop the operation's strings (always, whatever happens next), attach the control block on first use, check the operation's state
// rule, run its handler, update the state, push the one result string of the
// operations that answer one, and post a failure on the thread's error
// state. Nothing thrown inside reaches the caller.
//
// A driver gives the entry its parts as a traits type, which may take the
// defaults of EntryDefaults:
//   using Operation = FlatFileOperation<State>;   // State: the block's driver part
//   static const drivers::DriverProfile& profile();
//   static int after_attach(drivers::DrvFCB&, runtime::FileControlBlock&);
//                            // 0, or an error it has posted itself
//   static int (*find_handler(int opcode))(Operation&);   // null: 80

#include <array>
#include <mutex>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "drivers/base/driver_binding.h"
#include "drivers/base/driver_control_block.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/base/entry_frame.h"
#include "drivers/base/file_state.h"
#include "drivers/base/state_rules.h"
#include "drivers/flatfile/flat_file_operation.h"
#include "runtime/error_codes.h"
#include "runtime/file_control_block.h"
#include "runtime/thread_context.h"

namespace brenvik::flatfile {

struct EntryDefaults {
  // The base binds the declaration; nothing more to check.
  static int after_attach(drivers::DrvFCB&, runtime::FileControlBlock&) { return 0; }
};

namespace entry_detail {

using Op = drivers::DriverOpcode;

// Holds the lock of the control-block link of files without THREAD, which
// threads share.
class LinkGuard {
 public:
  explicit LinkGuard(const runtime::FileControlBlock& file);

 private:
  std::optional<std::unique_lock<std::mutex>> lock_;
};

// Operations that read the FILE's names afresh while the file is closed.
bool reloads_names(std::int32_t opcode);
void reload_names(drivers::DrvFCB& block);
std::string error_file_name(const runtime::FileControlBlock& file, const drivers::DrvFCB* block);

inline constexpr std::array<runtime::ArgumentSlot, 4> kNoArguments{};

template <class Operation>
int run_handler(int (*handler)(Operation&), Operation& op) {
  if (handler == nullptr) return runtime::kUnsupportedFileDriverFunction;
  // Faults end here as the code the operation answers.
  try {
    return handler(op);
  } catch (const std::bad_alloc&) {
    return runtime::kInsufficientMemory;
  } catch (...) {
    return runtime::kAccessDenied;
  }
}

template <class Driver>
std::int32_t enter(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args) {
  using Operation = typename Driver::Operation;
  runtime::ThreadContext& context = runtime::current_thread_context();
  if (args == nullptr) args = kNoArguments.data();

  Operation op(opcode, file);
  op.args = args;
  drivers::DrvFCB* block = nullptr;
  bool attached_now = false;
  bool posted = false;  // a failed attach has posted its error with its detail
  std::string name;

  // The shared frame pops the strings first, whatever follows (a call
  // without all of them answers 78 and runs neither step), and pushes the
  // one result of the operations that answer one.
  drivers::EntrySteps steps;
  steps.run = [&](drivers::EntryCall& call) -> int {
    op.first = std::move(call.first);
    op.second = std::move(call.second);
    {
      LinkGuard guard(file);
      block = drivers::attached_block(file);
    }
    if (block != nullptr && block->destroy_on_next_call != 0 && opcode != drivers::to_int(Op::DESTROY)) {
      enter<Driver>(drivers::to_int(Op::DESTROY), file, kNoArguments.data());
      block = nullptr;
    }
    int rc = 0;
    if (block == nullptr && opcode != drivers::to_int(Op::CLOSE) && opcode != drivers::to_int(Op::DESTROY)) {
      LinkGuard guard(file);
      rc = opcode == drivers::to_int(Op::DFFILEdescribe) ? drivers::allocate_control_block(file, Driver::profile())
                                                         : drivers::attach(file, Driver::profile());
      if (rc == 0) {
        block = drivers::attached_block(file);
        attached_now = true;
        if (block != nullptr && (rc = Driver::after_attach(*block, file)) != 0) posted = true;
      } else {
        posted = true;
      }
    }
    op.block = block;
    if (block != nullptr) {
      op.state = drivers::extension_as<std::remove_pointer_t<decltype(op.state)>>(block->extension);
      if (op.state == nullptr) rc = runtime::kInsufficientMemory;
      else if (!op.state->record_bound(*block)) {
        try {
          op.state->bind_record(*block);
        } catch (const std::bad_alloc&) {
          rc = runtime::kInsufficientMemory;
        }
      }
    }
    if (rc != 0) return rc;
    if (block != nullptr) {
      drivers::StateView view = block->state_view();
      rc = drivers::check_state(view, nullptr, opcode, op.first);
      if (rc == 0 && reloads_names(opcode) && (block->state & drivers::file_state::kOpen) == 0)
        reload_names(*block);
    }
    if (rc == 0) rc = run_handler(Driver::find_handler(opcode), op);
    return rc;
  };
  steps.finish = [&](drivers::EntryCall& call) {
    const int rc = call.error;
    if (block != nullptr) {
      drivers::StateView view = block->state_view();
      drivers::update_state(view, nullptr, opcode, rc, attached_now);
    }
    call.result = op.text;
    call.value = op.value;

    if (block != nullptr) {
      block->last_result = rc == drivers::kCheckSkip ? 0 : rc;
      const std::uint32_t touched = block->touched;
      if (rc == 0 && (touched & drivers::touched::kClearsError)) context.errors().clear_error();
      if (rc == runtime::kInvalidRecordDeclaration) block->destroy_on_next_call = 1;
      if (opcode == drivers::to_int(Op::CREATE) && rc != 0) block->destroy_on_next_call = 1;
      if (touched & drivers::touched::kSequentialOp) {
        block->last_sequential_op = opcode;
        block->last_sequential_result = rc;
      }
      if (touched & drivers::touched::kRecordOp) block->last_record_op = opcode;
      else if (touched & drivers::touched::kForgetRecordOp) block->last_record_op = 0;
      if (touched & drivers::touched::kDropResumePosition) block->resume_position.clear();
    }

    name = error_file_name(file, block);
    if (block != nullptr &&
        (opcode == drivers::to_int(Op::DESTROY) || opcode == drivers::to_int(Op::DFFILEdescribe))) {
      LinkGuard guard(file);
      drivers::detach(file, Driver::profile());
    } else if (block == nullptr && opcode == drivers::to_int(Op::DESTROY)) {
      const drivers::DriverProfile& profile = Driver::profile();
      if (profile.activation != nullptr) profile.activation->deactivate(file);
    }
  };
  // Faults outside the handler (which answers its own) are the bookkeeping's.
  const drivers::EntryFaultHandler on_fault = [](drivers::EntryCall&, const std::exception* fault) {
    if (dynamic_cast<const std::bad_alloc*>(fault) != nullptr) return runtime::kInsufficientMemory;
    return runtime::kAccessDenied;
  };
  const drivers::EntryOutcome outcome = drivers::run_entry_frame(opcode, file, args, steps, on_fault);
  const int rc = outcome.error;

  if (rc != 0 && rc != drivers::kCheckSkip && !posted) {
    context.errors().set_error(rc);
    if (!op.detail_code.empty()) context.errors().set_file_error(op.detail_code, op.detail);
    context.errors().set_error_file(&file, name.empty() ? error_file_name(file, block) : name);
  }
  if (opcode == drivers::to_int(Op::EOF_) || opcode == drivers::to_int(Op::BOF)) {
    if (rc != 0) return 1;
  }
  return outcome.value;
}

}  // namespace entry_detail

template <class Driver>
std::int32_t flat_file_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                             const runtime::ArgumentSlot* args) noexcept {
  if (opcode == drivers::to_int(entry_detail::Op::QUERY_VIEW)) return 0;
  try {
    if (file == nullptr) {
      // No file to work on: still take the strings and give the one result.
      runtime::ValueStack& stack = runtime::current_thread_context().values();
      for (int i = drivers::popped_string_count(opcode); i > 0 && !stack.empty(); --i) stack.pop();
      if (drivers::pushes_result_string(opcode)) stack.push_null();
      return 0;
    }
    return entry_detail::enter<Driver>(opcode, *file, args);
  } catch (...) {
    // Only the runtime's own bookkeeping can throw out here; the call fails.
    return 0;
  }
}

}  // namespace brenvik::flatfile
