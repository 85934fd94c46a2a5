#pragma once
// A small table-like driver on the base library for the option tests: its
// entry runs in the entry frame, attaches, checks and updates the state
// rules, applies the file's driver string on OPEN and answers SEND with the
// table driver's options. OPEN and CLOSE only switch the state; DESTROY
// detaches; every other operation is not offered (80).
//
// One driver at a time (the entry is a plain function): a test makes one and
// points its files' entry at OptionDriver::entry.

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/base/driver_binding.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/base/entry_frame.h"
#include "drivers/base/state_rules.h"
#include "drivers/table_driver/options/table_driver_option.h"
#include "runtime/file_control_block.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers::testing {

struct TableOptionsExtension final : BlockExtension {
  TableOptionState options;
};

class OptionDriver {
 public:
  OptionDriver() {
    profile_.name = "BRISQUET";
    profile_.make_file_extension = [](DrvFCB&) -> std::unique_ptr<BlockExtension> {
      return std::make_unique<TableOptionsExtension>();
    };
    services.tcf = &tcf;
    services.queues = &queues;
    if (current_ != nullptr) throw std::logic_error("one OptionDriver at a time");
    current_ = this;
  }
  ~OptionDriver() { current_ = nullptr; }
  OptionDriver(const OptionDriver&) = delete;
  OptionDriver& operator=(const OptionDriver&) = delete;

  static std::int32_t entry(std::int32_t opcode, runtime::FileControlBlock* file,
                            const runtime::ArgumentSlot* args) {
    return current_->run(opcode, *file, args);
  }

  const DriverProfile& profile() const { return profile_; }

  static TableOptionState& options_of(runtime::FileControlBlock& file) {
    DrvFCB* block = attached_block(file);
    if (block == nullptr) throw std::logic_error("no control block attached");
    auto* ext = extension_as<TableOptionsExtension>(block->extension);
    if (ext == nullptr) throw std::logic_error("no option state");
    return ext->options;
  }

  TransactionControlFileName tcf;
  TableNameQueueRegistry queues;
  TableOptionServices services;
  // SEND throws this instead of answering, when set (an engine fault).
  std::string throw_on_send;
  std::vector<std::string> faults;  // what the fault callback was given

 private:
  std::int32_t run(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args) {
    bool attached_now = false;
    EntrySteps steps;
    steps.run = [&](EntryCall& call) -> int {
      const auto op = static_cast<DriverOpcode>(call.opcode);
      DrvFCB* block = attached_block(call.file);
      if (block == nullptr && op != DriverOpcode::CLOSE && op != DriverOpcode::DESTROY) {
        if (const int error = attach(call.file, profile_); error != 0) return error;
        attached_now = true;
        block = attached_block(call.file);
      }
      if (block == nullptr) return 0;
      StateView view = block->state_view();
      if (const int check = check_state(view, nullptr, call.opcode, call.first); check != 0) return check;
      switch (op) {
        case DriverOpcode::OPEN:
          if (block->driver_string)
            return apply_table_driver_string(*block, options_of(call.file), *block->driver_string, services);
          return 0;
        case DriverOpcode::CLOSE:
        case DriverOpcode::DESTROY:
          return 0;
        case DriverOpcode::SEND: {
          if (!throw_on_send.empty()) throw std::runtime_error(throw_on_send);
          TableSendAnswer answer = table_send_switch(*block, options_of(call.file), call.first, services);
          call.result = std::move(answer.text);
          return answer.error;
        }
        default:
          return 80;
      }
    };
    steps.finish = [&](EntryCall& call) {
      DrvFCB* block = attached_block(call.file);  // the handler may have changed it
      if (block == nullptr) return;
      StateView view = block->state_view();
      update_state(view, nullptr, call.opcode, call.error, attached_now);
      if (call.error == 0 && (block->touched & 0x01) != 0) runtime::current_thread_context().errors().clear_error();
      if (call.opcode == to_int(DriverOpcode::DESTROY)) detach(call.file, profile_);
    };
    const EntryOutcome outcome = run_entry_frame(
        opcode, file, args, steps, [this](EntryCall&, const std::exception* fault) {
          faults.emplace_back(fault != nullptr ? fault->what() : "?");
          return runtime::kFileSystemError;
        });
    if (outcome.error != 0 && outcome.error != -1) {
      runtime::ErrorState& errors = runtime::current_thread_context().errors();
      if (errors.error_code() == outcome.error && errors.error_file().id == &file) return outcome.value;  // attach posted it with its detail
      errors.set_error(outcome.error);
      errors.set_error_file(&file, runtime::make_cstring(file.file_name, file.file_name_length).value_or(""));
    }
    return outcome.value;
  }

  static inline OptionDriver* current_ = nullptr;
  DriverProfile profile_;
};

}  // namespace brenvik::drivers::testing
