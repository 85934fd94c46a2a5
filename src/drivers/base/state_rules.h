#pragma once
// The file state rules: one rule per operation code, saying which state bits
// the operation needs and which it must not meet, and how it changes the
// state. Every driver entry checks the rule before its handler runs and
// updates the state after, so which operations reach a handler at all (and
// which error a misplaced statement gets) is decided here, the same way for
// every driver.

#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/base/driver_opcode.h"

namespace brenvik::drivers {

// One row of the rule table: six 32-bit words, in this order, so the table
// has the same 24-byte rows as the runtime's.
struct StateRule {
  std::uint32_t touched;             // touched bits set on success
  std::uint32_t required;            // state bits the operation needs
  std::uint32_t forbidden;           // state bits it must not meet
  std::uint32_t set;                 // bits set on success
  std::uint32_t cleared;             // bits cleared on success
  std::uint32_t cleared_on_failure;  // bits cleared on failure
};
static_assert(sizeof(StateRule) == 24);

// The rows for codes 1 to kLastRuledOpcode; element i is the rule of code i + 1.
std::span<const StateRule, kLastRuledOpcode> driver_state_table();

// The rule of a code, or nullptr for a code without one (0, and above 108).
const StateRule* find_state_rule(int opcode);

// Codes from here on (and negative codes) are not driver operations at all.
inline constexpr int kFirstInvalidOpcode = 432;

// The check's answers besides an error code.
inline constexpr int kCheckGoOn = 0;
inline constexpr int kCheckSkip = -1;

// The parts of a driver control block the rules read and change.
struct StateView {
  std::uint32_t& state;    // the state word (+0x45)
  std::uint32_t& touched;  // the touched word (+0x41)
  const void* block;       // identity of the control block, matched against a key's owner
};

// The parts of a key block the rules read and change.
struct KeyStateView {
  const void* owner;        // the control block that owns the key (+0x00)
  std::uint8_t attributes;  // attribute byte (+0x14); only key_attr::kDynamicIndex is read
  std::uint32_t& state;     // key state word (+0x15)
};

// Checks the file's state against the operation's rule before the handler
// runs: 0 goes on, -1 skips the operation silently, any other answer is the
// operation's error. Always sets the touched word to 0 first.
// A code without a rule (0, 109 to 431) answers 80, like a code outside
// 0..431: no driver offers it, and letting it through would reach a handler
// with no state rule behind it. A key of another control block answers 38
// before the code is looked at.
int check_state(StateView& file, const KeyStateView* key, int opcode, std::string_view position);

// Updates the state after the operation. result is 0 on success, the error
// code on failure and -1 when the check said skip. A code without a rule
// changes nothing. attached_now (the control block was attached by this
// call) does not change what the rules do; it is taken so the entry can call
// this the same way whatever it did before.
void update_state(StateView& file, KeyStateView* key, int opcode, int result, bool attached_now);

// Whether the operation's required bits include any of bits; false for a code
// without a rule.
bool op_requires(int opcode, std::uint32_t bits);

}  // namespace brenvik::drivers
