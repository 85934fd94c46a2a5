#include "drivers/text/text_entry.h"

#include <array>
#include <initializer_list>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "drivers/base/driver_binding.h"
#include "drivers/base/file_state.h"
#include "drivers/base/state_rules.h"
#include "drivers/text/text_operation.h"
#include "drivers/text/text_driver_state.h"
#include "drivers/text/text_profile.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::text {
namespace {

using Op = drivers::DriverOpcode;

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

// Operations that read the FILE's names afresh while the file is closed.
bool reloads_names(std::int32_t opcode) {
  return is_one_of(opcode, {3, 9, 10, 13, 23, 25, 26, 37, 38, 48, 52, 60, 72});
}

void reload_names(drivers::DrvFCB& block) {
  const runtime::FileControlBlock& file = *block.file;
  if ((block.fixed_names & drivers::fixed_name::kFileName) == 0 && file.file_name_length != 0)
    block.file_name = runtime::make_cstring(file.file_name, file.file_name_length);
  if ((block.fixed_names & drivers::fixed_name::kOwner) == 0 && file.owner_length != 0)
    block.owner = drivers::SecretText::from_name(file.owner, file.owner_length);
  if ((block.fixed_names & drivers::fixed_name::kDriverString) == 0 && file.driver_string_length != 0)
    block.driver_string = runtime::make_cstring(file.driver_string, file.driver_string_length);
}

std::string pop_string(runtime::ValueStack& stack) { return stack.empty() ? std::string() : stack.pop(); }

int run_handler(Operation& op) {
  const Handler handler = find_handler(op.opcode);
  if (handler == nullptr) return runtime::kUnsupportedFileDriverFunction;
  // Engine faults end here as the code the operation answers.
  try {
    return handler(op);
  } catch (const std::bad_alloc&) {
    return runtime::kInsufficientMemory;
  } catch (...) {
    return runtime::kAccessDenied;
  }
}

std::string error_file_name(const runtime::FileControlBlock& file, const drivers::DrvFCB* block) {
  if (block != nullptr && block->file_name) return *block->file_name;
  return runtime::make_cstring(file.file_name, file.file_name_length).value_or(std::string());
}

constexpr std::array<runtime::ArgumentSlot, 4> kNoArguments{};

std::int32_t enter(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args) {
  runtime::ThreadContext& context = runtime::current_thread_context();
  runtime::ValueStack& stack = context.values();
  if (args == nullptr) args = kNoArguments.data();

  // The strings are the caller's to give and ours to take, whatever follows.
  std::string first, second;
  if (pops_first_string(opcode)) first = pop_string(stack);
  if (pops_second_string(opcode)) second = pop_string(stack);

  drivers::DrvFCB* block = nullptr;
  {
    LinkGuard guard(file);
    block = drivers::attached_block(file);
  }
  if (block != nullptr && block->destroy_on_next_call != 0 && opcode != drivers::to_int(Op::DESTROY)) {
    enter(drivers::to_int(Op::DESTROY), file, kNoArguments.data());
    block = nullptr;
  }

  int rc = 0;
  bool attached_now = false;
  bool posted = false;  // a failed attach has posted its error with its detail
  if (block == nullptr && opcode != drivers::to_int(Op::CLOSE) && opcode != drivers::to_int(Op::DESTROY)) {
    LinkGuard guard(file);
    rc = opcode == drivers::to_int(Op::DFFILEdescribe) ? drivers::allocate_control_block(file, text_profile())
                                                       : drivers::attach(file, text_profile());
    if (rc == 0) {
      block = drivers::attached_block(file);
      attached_now = true;
      // The base binds every type; the line holds only text.
      if (block != nullptr && (rc = check_text_fields(*block, file)) != 0) posted = true;
    } else {
      posted = true;
    }
  }

  Operation op(opcode, file);
  op.args = args;
  op.first = std::move(first);
  op.second = std::move(second);
  op.block = block;
  if (block != nullptr) {
    op.state = text_state(*block);
    if (op.state == nullptr) rc = runtime::kInsufficientMemory;
    else if (!op.state->record_bound(*block)) {
      try {
        op.state->bind_record(*block);
      } catch (const std::bad_alloc&) {
        rc = runtime::kInsufficientMemory;
      }
    }
  }

  if (rc == 0) {
    if (block != nullptr) {
      drivers::StateView view = block->state_view();
      rc = drivers::check_state(view, nullptr, opcode, op.first);
      if (rc == 0 && reloads_names(opcode) && (block->state & drivers::file_state::kOpen) == 0)
        reload_names(*block);
    }
    if (rc == 0) rc = run_handler(op);
  }

  if (block != nullptr) {
    drivers::StateView view = block->state_view();
    drivers::update_state(view, nullptr, opcode, rc, attached_now);
  }

  if (pushes_result_string(opcode)) {
    if (block != nullptr) stack.push(op.text);
    else stack.push_null();
  }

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

  const std::string name = error_file_name(file, block);
  if (block != nullptr &&
      (opcode == drivers::to_int(Op::DESTROY) || opcode == drivers::to_int(Op::DFFILEdescribe))) {
    LinkGuard guard(file);
    drivers::detach(file, text_profile());
  } else if (block == nullptr && opcode == drivers::to_int(Op::DESTROY)) {
    const drivers::DriverProfile& profile = text_profile();
    if (profile.activation != nullptr) profile.activation->deactivate(file);
  }

  if (rc != 0 && rc != drivers::kCheckSkip && !posted) {
    context.errors().set_error(rc);
    context.errors().set_error_file(&file, name);
  }
  if (opcode == drivers::to_int(Op::EOF_) || opcode == drivers::to_int(Op::BOF)) {
    if (rc != 0) return 1;
  }
  return op.value;
}

}  // namespace

bool pops_first_string(std::int32_t opcode) {
  return is_one_of(opcode, {5, 9, 34, 38, 60, 63, 64, 66, 67, 71, 72, 78, 79, 85, 86, 88, 89, 90, 97});
}
bool pops_second_string(std::int32_t opcode) { return is_one_of(opcode, {34, 71, 78, 85}); }
bool pushes_result_string(std::int32_t opcode) { return is_one_of(opcode, {72, 86, 79, 23, 61, 62, 96, 60}); }

std::int32_t text_entry(std::int32_t opcode, runtime::FileControlBlock* file,
                          const runtime::ArgumentSlot* args) noexcept {
  if (opcode == drivers::to_int(Op::QUERY_VIEW)) return 0;
  try {
    if (file == nullptr) {
      // No file to work on: still take the strings and give the one result.
      runtime::ValueStack& stack = runtime::current_thread_context().values();
      if (pops_first_string(opcode) && !stack.empty()) stack.pop();
      if (pops_second_string(opcode) && !stack.empty()) stack.pop();
      if (pushes_result_string(opcode)) stack.push_null();
      return 0;
    }
    return enter(opcode, *file, args);
  } catch (...) {
    // Only the runtime's own bookkeeping can throw out here; the call fails.
    return 0;
  }
}

}  // namespace brenvik::text
