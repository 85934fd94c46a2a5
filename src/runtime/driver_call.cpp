/*
 * Runs one driver operation: it checks the request, pads the slots, pushes the strings, runs the
 * one-shot hook and calls the entry, then uses the stack depth to verify what came back before
 * taking the result.
 */
#include "runtime/driver_call.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "runtime/thread_context.h"

namespace brenvik::runtime {

DriverAnswer call_driver(FileControlBlock& file, FileOperation operation,
                         std::initializer_list<ArgumentSlot> slots,
                         std::initializer_list<std::string_view> strings, bool pushes_result) {
  const std::int32_t code = to_int(operation);
  if (file.driver_entry == nullptr)
    throw std::logic_error("file statement " + std::to_string(code) +
                           " on a file control block without a driver entry");
  // Must come before the copy below, which would otherwise write past the fixed array.
  if (slots.size() > kMaxArgumentSlots)
    throw std::logic_error("file statement " + std::to_string(code) + " given too many argument slots");

  // Unused slots read as 0, so an entry that looks one slot too far finds
  // nothing rather than garbage.
  std::array<ArgumentSlot, kMaxArgumentSlots> args{};
  std::copy(slots.begin(), slots.end(), args.begin());

  ValueStack& stack = current_thread_context().values();
  const std::size_t depth_before = stack.depth();
  // pop1 must end on top, so push in reverse of the popping order.
  for (auto it = std::rbegin(strings); it != std::rend(strings); ++it) stack.push(*it);

  if (file.first_call_hook != nullptr) {
    // Cleared before it runs, so a file statement issued from inside the hook does not start it
    // again.
    auto hook = file.first_call_hook;
    file.first_call_hook = nullptr;
    hook();
  }

  DriverAnswer answer;
  answer.value = file.driver_entry(code, &file, args.data());

  // From depth 3 with two strings pushed the entry starts at 5; it must end at 3, or at 4 with a
  // string result.
  const std::size_t expected = depth_before + (pushes_result ? 1 : 0);
  if (stack.depth() != expected) {
    while (stack.depth() > depth_before) stack.pop();
    throw std::logic_error("driver entry left the value stack unbalanced after operation " +
                           std::to_string(code));
  }
  if (pushes_result) answer.text = stack.pop();
  return answer;
}

}  // namespace brenvik::runtime
