#pragma once
// The frame every driver entry runs its operation in. It keeps the string
// side of the entry protocol balanced whatever the operation does:
//
//   1. before anything else, the operation's strings are popped from the
//      thread's value stack, whether or not the driver offers the operation;
//   2. the driver's steps run (attach, state check, handler, ...), and then
//      its closing steps (trace, state update, ...);
//   3. an operation that answers a string pushes exactly one: the steps'
//      result (empty when they gave none), or a null entry when the file has
//      no control block at the end of the call (read again here, never
//      remembered from before the steps).
//
// A check failure, an operation the driver does not offer, or an exception
// from the steps changes none of this. No exception leaves the frame: one
// thrown by the steps becomes the error the driver's fault callback names
// (the table driver's "File System Error" for an engine fault), and the
// closing steps still run with that error.
//
// Besides what the argument table lists, BLOB_TAKE pops the value it stores
// and BLOB_YIELD pushes the bytes it yields: a BLOB assignment hands its
// value over on the stack and a BLOB slice comes back the same way, so
// leaving them out would unbalance the stack by one on every BLOB access.

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "runtime/error_codes.h"
#include "runtime/file_control_block.h"

namespace brenvik::drivers {

// How many strings the operation pops (0, 1 or 2); 0 for any code that is
// not an operation.
int popped_string_count(int opcode);

// Whether the operation always answers with exactly one string.
bool pushes_result_string(int opcode);

// The error of an operation whose strings were not all on the stack: a
// caller fault, answered as a wrong number of parameters.
inline constexpr int kMissingStringsError = 78;

// One call of the entry as the steps see it.
struct EntryCall {
  EntryCall(int opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args)
      : opcode(opcode), file(file), args(args) {}

  int opcode;
  runtime::FileControlBlock& file;
  const runtime::ArgumentSlot* args;
  // The popped strings: first is the one that was on top (the message, the
  // position, a SET's value, BLOB_TAKE's bytes), second the one below it (a
  // SET's property, BUILDdynfilter's filter). Empty when not popped.
  std::string first;
  std::string second;
  int popped = 0;  // how many were popped

  // Filled by the steps.
  std::int32_t value = 0;  // the numeric result
  int error = 0;           // 0, -1 for a skipped operation, or the error code
  std::string result;      // the string result, for operations that push one
};

// The steps of a driver's operation. `run` answers the operation's error
// (0 for success, -1 for "skipped", an error code otherwise). `finish`, when
// given, runs after `run` on every path, with call.error already set.
struct EntrySteps {
  std::function<int(EntryCall&)> run;
  std::function<void(EntryCall&)> finish;
};

// Turns an exception thrown by the steps into the operation's error. `fault`
// is the exception when it is a std::exception, else null. A callback that
// throws itself, or an empty one, gives runtime::kFileSystemError.
using EntryFaultHandler = std::function<int(EntryCall&, const std::exception* fault)>;

struct EntryOutcome {
  std::int32_t value = 0;
  int error = 0;  // for the entry to post (0 and -1 post nothing)
};

// Runs one operation of a driver entry inside the frame, on the calling
// thread's value stack. Strings missing from the stack are not invented: the
// ones that are there are popped and neither step runs; the operation fails
// with kMissingStringsError (and still pushes its result when it has one).
// Should even the result push fail (memory), the frame gives up quietly: it
// has nothing left to answer with.
EntryOutcome run_entry_frame(int opcode, runtime::FileControlBlock& file, const runtime::ArgumentSlot* args,
                             const EntrySteps& steps, const EntryFaultHandler& on_fault) noexcept;

}  // namespace brenvik::drivers
