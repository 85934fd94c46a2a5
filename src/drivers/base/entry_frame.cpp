/*
 * Runs one driver operation between a fixed set of pops and at most one push on the calling
 * thread's value stack. Two opcode tables decide how many strings come off and whether one goes
 * back. The driver's run and finish steps share one call record, which carries the popped strings
 * in and the value, error and result out. Each step is guarded separately, so an exception turns
 * into an error code and the final push is still reached.
 */
#include "drivers/base/entry_frame.h"

#include "drivers/base/driver_control_block.h"
#include "drivers/base/driver_opcode.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {

// This must agree with what callers push: a wrong count leaves a string behind or takes one
// belonging to somebody else.
int popped_string_count(int opcode) {
  switch (static_cast<DriverOpcode>(opcode)) {
    case DriverOpcode::BUILDdynfilter:  // component list, filter
    case DriverOpcode::SET_PROPERTY:    // value, property
    case DriverOpcode::SETPROPERTYkey:
    case DriverOpcode::BLOB_SET_PROP:
      return 2;
    case DriverOpcode::BUILDdyn:
    case DriverOpcode::COPY:
    case DriverOpcode::RENAME:
    case DriverOpcode::SEND:
    case DriverOpcode::RESETfile:
    case DriverOpcode::RESETkey:
    case DriverOpcode::REGETfile:
    case DriverOpcode::REGETkey:
    case DriverOpcode::GET_PROPERTY:
    case DriverOpcode::GETPROPERTYkey:
    case DriverOpcode::BLOB_GET_PROP:
    case DriverOpcode::BLOB_TAKE:  // the bytes to store
    case DriverOpcode::DO_PROPERTY:
    case DriverOpcode::DOPROPERTYkey:
    case DriverOpcode::DOPROPERTYblob:
    case DriverOpcode::SETNULLS:
      return 1;
    default:
      return 0;
  }
}

// Independent of the pop table: SEND and GET_PROPERTY are in both, taking one string and giving
// one back, while NAME only pushes.
bool pushes_result_string(int opcode) {
  switch (static_cast<DriverOpcode>(opcode)) {
    case DriverOpcode::GET_PROPERTY:
    case DriverOpcode::GETPROPERTYkey:
    case DriverOpcode::BLOB_GET_PROP:
    case DriverOpcode::NAME:
    case DriverOpcode::POSITIONfile:
    case DriverOpcode::POSITIONkey:
    case DriverOpcode::GETNULLS:
    case DriverOpcode::SEND:
    case DriverOpcode::BLOB_YIELD:  // the bytes yielded
      return true;
    default:
      return false;
  }
}

namespace {

int fault_error(const EntryFaultHandler& on_fault, EntryCall& call, const std::exception* fault) noexcept {
  if (!on_fault) return runtime::kFileSystemError;
  // The handler is driver code and may throw as well; inside a noexcept function that would end
  // the program.
  try {
    return on_fault(call, fault);
  } catch (...) {
    return runtime::kFileSystemError;
  }
}

// Runs one step; an exception becomes the call's error (the first error wins
// when the closing step throws after a failed operation).
template <class Step>
void guarded(Step&& step, EntryCall& call, const EntryFaultHandler& on_fault) noexcept {
  try {
    step();
  } catch (const std::exception& e) {
    const int error = fault_error(on_fault, call, &e);
    // A real error already set, say 5 from the run step, is kept when finish throws; 0 and -1 give
    // way to the fault.
    if (call.error == 0 || call.error == -1) call.error = error;
  } catch (...) {
    const int error = fault_error(on_fault, call, nullptr);
    if (call.error == 0 || call.error == -1) call.error = error;
  }
}

void push_result(runtime::ValueStack& values, EntryCall& call) noexcept {
  try {
    // Looked up after both steps, because an operation may attach or detach the block while it
    // runs.
    if (attached_block(call.file) == nullptr) values.push_null();
    else values.push(call.result);
    return;
  } catch (...) {
  }
  try {
    values.push_null();  // smaller than any result; the caller still finds one entry
  } catch (...) {
  }
}

}  // namespace

EntryOutcome run_entry_frame(int opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args,
                             const EntrySteps& steps, const EntryFaultHandler& on_fault) noexcept {
  runtime::ValueStack& values = runtime::current_thread_context().values();
  EntryCall call(opcode, file, args);

  const int wanted = popped_string_count(opcode);
  bool complete = true;
  for (int i = 0; i < wanted; ++i) {
    // Testing before each pop keeps the strings already taken. SET_PROPERTY with one string on the
    // stack ends with that string in first, a popped count of 1 and error 78.
    if (values.empty()) {
      complete = false;
      break;
    }
    try {
      (i == 0 ? call.first : call.second) = values.pop();
      ++call.popped;
    } catch (...) {
      // pop only fails on an empty stack, which was ruled out; count it as missing.
      complete = false;
      break;
    }
  }

  if (!complete) {
    call.error = kMissingStringsError;
  } else {
    // A missing run step counts as success. If it throws, the assignment does not happen and the
    // guard sets the error instead.
    guarded([&] { call.error = steps.run ? steps.run(call) : 0; }, call, on_fault);
    if (steps.finish) guarded([&] { steps.finish(call); }, call, on_fault);
  }

  // Outside the branch above, so a call that failed for missing strings still leaves the one entry
  // its caller will pop.
  if (pushes_result_string(opcode)) push_result(values, call);
  return {call.value, call.error};
}

}  // namespace brenvik::drivers
