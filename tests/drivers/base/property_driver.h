#pragma once
// A small driver built on the base library for the property and trace
// tests: it attaches, pops the operation's strings, asks the base library's
// property answers first and its own handler only for what they decline,
// writes the trace line of each operation and pushes the string result, as a
// real driver's entry does. OPEN and CLOSE only switch the open state; every
// other operation succeeds without doing anything.
//
// One driver at a time (the entry is a plain function): a test makes one and
// points its files' entry at PropertyDriver::entry.

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/base/capabilities.h"
#include "drivers/base/driver_binding.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/base/file_state.h"
#include "drivers/base/properties.h"
#include "drivers/base/registration_record.h"
#include "drivers/base/trace.h"
#include "runtime/file_control_block.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers::testing {

// Trace sinks that keep their lines in memory, by the name they were opened with.
class RecordedTraces {
 public:
  std::vector<std::string>& lines(const std::string& name) { return lines_[name]; }
  std::string all() const {
    std::string out;
    for (const auto& [name, lines] : lines_)
      for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  // Names listed here cannot be opened.
  std::vector<std::string> refused;

  TraceOpener opener() {
    return [this](const std::string& name) -> std::unique_ptr<TraceSink> {
      for (const std::string& r : refused)
        if (r == name) return nullptr;
      return std::make_unique<Sink>(lines_[name]);
    };
  }

 private:
  struct Sink final : TraceSink {
    explicit Sink(std::vector<std::string>& out) : out(out) {}
    void write_line(std::string_view line) override { out.emplace_back(line); }
    std::vector<std::string>& out;
  };
  std::map<std::string, std::vector<std::string>> lines_;
};

class PropertyDriver {
 public:
  // What the driver's own handler saw of the properties the base declined.
  struct OwnCall {
    int opcode = 0;
    std::string property;
    std::int32_t index = 0;
  };

  explicit PropertyDriver(PropertyHost* host = nullptr)
      : capabilities_(table_driver_capabilities(kHandled)) {
    profile_.name = "BRISQUET";
    profile_.registration = &kTableDriverRegistration;
    profile_.make_trace = [this](DrvFCB& block) -> std::unique_ptr<DriverTrace> {
      return std::make_unique<TraceFile>(std::string(block.profile->name), traces.opener());
    };
    context_.registration = &kTableDriverRegistration;
    context_.capabilities = &capabilities_;
    context_.default_extension = ".bqt";
    context_.host = host;
    if (current_ != nullptr) throw std::logic_error("one PropertyDriver at a time");
    current_ = this;
  }
  ~PropertyDriver() { current_ = nullptr; }
  PropertyDriver(const PropertyDriver&) = delete;
  PropertyDriver& operator=(const PropertyDriver&) = delete;

  static std::int32_t entry(std::int32_t opcode, runtime::FileControlBlock* file,
                            const runtime::ArgumentSlot* args) {
    return current_->run(opcode, *file, args);
  }

  const DriverProfile& profile() const { return profile_; }
  RecordedTraces traces;
  std::vector<OwnCall> own_calls;
  std::int32_t last_error = 0;
  bool last_truncated = false;

 private:
  static constexpr std::array<DriverOpcode, 8> kHandled{
      DriverOpcode::ADD,          DriverOpcode::CLOSE,        DriverOpcode::NEXT,
      DriverOpcode::OPEN,         DriverOpcode::SET_PROPERTY, DriverOpcode::GET_PROPERTY,
      DriverOpcode::SETPROPERTYkey, DriverOpcode::GETPROPERTYkey};

  std::int32_t run(std::int32_t opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args) {
    runtime::ThreadContext& thread = runtime::current_thread_context();
    // GET forms pop the property; SET forms pop the value, then the property.
    std::string pop1, pop2;
    const auto op = static_cast<DriverOpcode>(opcode);
    if (op == DriverOpcode::SET_PROPERTY || op == DriverOpcode::GET_PROPERTY ||
        op == DriverOpcode::SETPROPERTYkey || op == DriverOpcode::GETPROPERTYkey)
      pop1 = thread.values().pop();
    if (op == DriverOpcode::SET_PROPERTY || op == DriverOpcode::SETPROPERTYkey) pop2 = thread.values().pop();

    int error = 0;
    std::string result;
    DrvFCB* block = attached_block(file);
    if (block == nullptr && op != DriverOpcode::CLOSE) {
      error = attach(file, profile_);
      block = attached_block(file);
    }
    DrvKCB* key = nullptr;
    if (block != nullptr && error == 0) {
      if (op == DriverOpcode::SETPROPERTYkey || op == DriverOpcode::GETPROPERTYkey)
        key = key_block_for(*block, reinterpret_cast<const void*>(args[0]));
      switch (op) {
        case DriverOpcode::OPEN: block->state |= file_state::kOpen; break;
        case DriverOpcode::CLOSE: block->state = 0; break;
        case DriverOpcode::GET_PROPERTY: {
          auto answer = get_property(*block, context_, pop1, static_cast<std::int32_t>(args[0]));
          if (answer) result = *answer;
          else own_calls.push_back({opcode, pop1, static_cast<std::int32_t>(args[0])});
          break;
        }
        case DriverOpcode::SET_PROPERTY: {
          auto outcome = set_property(*block, context_, pop2, pop1, static_cast<std::int32_t>(args[0]));
          if (outcome) {
            error = outcome->error;
            last_truncated = outcome->truncated;
            if (outcome->block_released) block = nullptr;
          } else {
            own_calls.push_back({opcode, pop2, static_cast<std::int32_t>(args[0])});
          }
          break;
        }
        case DriverOpcode::GETPROPERTYkey:
          if (key == nullptr) { error = 80; break; }
          if (auto answer = get_key_property(*key, pop1, static_cast<std::int32_t>(args[1]))) result = *answer;
          else own_calls.push_back({opcode, pop1, static_cast<std::int32_t>(args[1])});
          break;
        case DriverOpcode::SETPROPERTYkey:
          if (key == nullptr) { error = 80; break; }
          error = set_key_property(*key, pop2, pop1, static_cast<std::int32_t>(args[1]));
          break;
        default: break;
      }
    }
    if (block != nullptr) trace_operation(*block, key, opcode, error, std::chrono::microseconds(7));
    if (op == DriverOpcode::GET_PROPERTY || op == DriverOpcode::GETPROPERTYkey) thread.values().push(result);
    last_error = error;
    if (error != 0) thread.errors().set_error(error);
    return 0;
  }

  static inline PropertyDriver* current_ = nullptr;
  CapabilityLists capabilities_;
  DriverProfile profile_;
  PropertyContext context_;
};

// A file of the driver; its control block is detached when the file goes.
class DriverFile {
 public:
  DriverFile(PropertyDriver& driver, runtime::FileControlBlock& file) : driver_(driver), file_(file) {
    file_.driver_entry = &PropertyDriver::entry;
  }
  ~DriverFile() { detach(file_, driver_.profile()); }
  DriverFile(const DriverFile&) = delete;
  DriverFile& operator=(const DriverFile&) = delete;

  runtime::FileControlBlock& fcb() { return file_; }
  DrvFCB& block() {
    DrvFCB* b = attached_block(file_);
    if (b == nullptr) throw std::logic_error("no control block attached");
    return *b;
  }

 private:
  PropertyDriver& driver_;
  runtime::FileControlBlock& file_;
};

}  // namespace brenvik::drivers::testing
