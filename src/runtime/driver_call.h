#pragma once
// The one road from a file statement to a driver entry: string arguments go
// onto the calling thread's value stack, the entry runs, a string result comes
// back off it. The stack is checked around the call so that a statement never
// leaves it deeper or shallower than it found it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "runtime/file_control_block.h"
#include "runtime/file_operation.h"

namespace brenvik::runtime {

// The most argument slots any operation the runtime sends takes.
inline constexpr std::size_t kMaxArgumentSlots = 4;

struct DriverAnswer {
  std::int32_t value = 0;  // the entry's numeric result
  std::string text;        // the string result; empty when the operation has none
};

// Calls the file's entry with `operation` and `slots` (unused slots are 0).
// `strings` are given in the order the entry pops them: the first is pop1 and
// so is pushed last. With `pushes_result` one string result is popped after
// the call (a null result reads as empty).
//
// Errors are the entry's to post; nothing here touches the error state. The
// file's one-shot hook, when set, is cleared and run before the entry.
//
// Throws std::logic_error, a wiring or driver fault rather than a file error,
// when the block has no entry (before anything is pushed), when more than
// kMaxArgumentSlots slots are given, or when the entry leaves the value stack
// unbalanced; in the last case entries it left behind are dropped first, so
// the stack is as it was before the call whenever that is still possible.
DriverAnswer call_driver(FileControlBlock& file, FileOperation operation,
                         std::initializer_list<ArgumentSlot> slots = {},
                         std::initializer_list<std::string_view> strings = {},
                         bool pushes_result = false);

}  // namespace brenvik::runtime
