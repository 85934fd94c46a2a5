/*
 * Checks the table of state rules and the two functions that apply it around an operation:
 * check_state decides whether the operation may run, and update_state changes the state words by
 * its outcome. The table tests compare rows of bit masks and the lookup by code. The scripted
 * sequences then carry one state word through a series of operations, since what an operation may
 * do depends on what earlier ones left behind. The last tests look at the touched word and at a
 * key that belongs to another file.
 */
#include "drivers/base/state_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "drivers/base/file_state.h"

namespace brenvik::drivers {
namespace {

using Op = DriverOpcode;

// Masks are compared as text so that a failure prints them in hexadecimal. Sixteen bytes are
// enough: "0x", eight digits and the terminator take eleven.
std::string hex(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

// Lets a step carry a number that is not a listed operation, such as 109 or -1.
constexpr Op raw(int code) { return static_cast<Op>(code); }

// ---- the table ----------------------------------------------------------

TEST(StateTable, RowsHoldTheListedRules) {
  struct Case {
    int code;
    StateRule rule;  // touched, required, forbidden, set, cleared, cleared on failure
  };
  // Reading row 24, NEXT: it requires 0x21, an open file (0x1) with a sequence set (0x20). Success
  // sets 0x2, the current record, and clears 0xA00, the pending watch and hold requests. Failure
  // clears 0x2022, which ends both the sequence and the current record. Success also adds 0x15 to
  // the touched word.
  for (const Case& c : std::vector<Case>{
           {1, {0x11, 0x41, 0, 0x2, 0x1400, 0}},      {3, {0x1, 0xC0, 0x4, 0, 0, 0x2022}},
           {5, {0x1, 0x1, 0x4, 0x100, 0, 0}},         {7, {0x3, 0x1, 0x4, 0, 0x101, 0}},
           {8, {0x1, 0x5, 0, 0, 0x4, 0}},             {9, {0x1, 0, 0x1, 0, 0, 0}},
           {11, {0x1, 0x43, 0, 0, 0x2, 0}},           {13, {0x1, 0xC1, 0x4, 0, 0, 0}},
           {15, {0x11, 0x101, 0, 0x2, 0xA00, 0x2}},   {16, {0x11, 0x1, 0, 0x2, 0xA00, 0x2}},
           {18, {0x1, 0x1, 0, 0x800, 0, 0}},          {20, {0x1, 0x1, 0x10, 0x90, 0, 0}},
           {22, {0x1, 0x1, 0x4, 0x4, 0, 0}},          {23, {0, 0, 0, 0, 0, 0}},
           {24, {0x15, 0x21, 0, 0x2, 0xA00, 0x2022}}, {25, {0x1, 0, 0x1, 0x1, 0, 0}},
           {26, {0x1, 0xC0, 0x4, 0, 0x22, 0x2022}},   {28, {0, 0x103, 0, 0, 0, 0}},
           {29, {0x1, 0x1, 0, 0, 0x8, 0}},            {30, {0x11, 0x43, 0, 0, 0x1400, 0}},
           {31, {0x15, 0x21, 0, 0x2, 0xA00, 0x2022}}, {34, {0x1, 0x1, 0x4, 0x100, 0, 0}},
           {35, {0, 0, 0, 0, 0, 0}},                  {36, {0x1, 0x1, 0, 0, 0x1000, 0}},
           {40, {0x1, 0x5, 0, 0, 0x4, 0}},            {41, {0x25, 0x1, 0, 0x2020, 0, 0x2020}},
           {47, {0x25, 0x101, 0, 0x2020, 0, 0x2020}}, {48, {0x1, 0, 0x1, 0x1, 0, 0}},
           {49, {0x15, 0x21, 0, 0, 0x2, 0x2022}},     {50, {0x1, 0x11, 0x4, 0, 0x10, 0}},
           {51, {0x11, 0x1, 0, 0, 0x1400, 0}},        {54, {0x11, 0x41, 0, 0, 0x1400, 0x2}},
           {56, {0x1, 0x1, 0x8, 0x8, 0, 0}},          {58, {0x1, 0x1, 0, 0x200, 0, 0}},
           {59, {0x1, 0x41, 0, 0, 0x1400, 0}},        {60, {0x1, 0, 0, 0, 0, 0}},
           {62, {0x1, 0x103, 0, 0, 0, 0}},            {63, {0x25, 0x1, 0, 0x2020, 0, 0x2020}},
           {66, {0x11, 0x1, 0, 0x2, 0xA00, 0}},       {72, {0, 0, 0, 0, 0, 0}},
           {73, {0, 0x101, 0, 0, 0, 0}},              {77, {0, 0x3, 0, 0, 0, 0}},
           {81, {0x5, 0x1, 0, 0x20, 0, 0x20}},        {83, {0x5, 0x1, 0, 0x2020, 0, 0x2020}},
           {84, {0x1, 0xC0, 0x4, 0, 0, 0x2022}},      {85, {0x1, 0, 0, 0, 0, 0}},
           {92, {0x1, 0x1, 0x100, 0x100, 0, 0}},      {93, {0x1, 0x1, 0, 0, 0x100, 0}},
           {94, {0x1, 0, 0x1, 0, 0, 0}},              {95, {0, 0x1, 0, 0, 0, 0}},
           {96, {0x1, 0x3, 0, 0, 0, 0}},              {101, {0, 0, 0, 0, 0, 0}},
           {104, {0, 0, 0, 0, 0, 0}},                 {107, {0, 0, 0, 0, 0, 0}},
           {108, {0x1, 0, 0, 0, 0, 0}},
       }) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    const StateRule* row = find_state_rule(c.code);
    // Fatal, because the comparisons below dereference the row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(hex(row->touched), hex(c.rule.touched));
    EXPECT_EQ(hex(row->required), hex(c.rule.required));
    EXPECT_EQ(hex(row->forbidden), hex(c.rule.forbidden));
    EXPECT_EQ(hex(row->set), hex(c.rule.set));
    EXPECT_EQ(hex(row->cleared), hex(c.rule.cleared));
    EXPECT_EQ(hex(row->cleared_on_failure), hex(c.rule.cleared_on_failure));
  }
}

TEST(StateTable, OnlyCodesOneTo108HaveARow) {
  EXPECT_EQ(driver_state_table().size(), 108u);
  // Row n sits at index n - 1, so the table must stay in code order without gaps.
  EXPECT_EQ(&driver_state_table()[23], find_state_rule(24));
  // 0 and 109 lie just outside the range. INT_MIN is included because code - 1 would overflow for
  // it, so the range has to be tested before the index is computed.
  for (int code : {INT_MIN, -1, 0, 109, 431, 432, INT_MAX}) {
    EXPECT_EQ(find_state_rule(code), nullptr) << "code " << code;
  }
}

TEST(StateTable, OpRequiresLooksAtTheRequiredBits) {
  struct Case {
    int code;
    std::uint32_t bits;
    bool expected;
  };
  // One matching bit is enough: code 1 requires 0x41, which has write access but not the exclusive
  // bit, and the answer is still true. A row that requires nothing, such as 23, and a code without
  // a row both answer false, even when asked about all 32 bits.
  for (const Case& c : std::vector<Case>{
           {24, file_state::kSequenceSet, true},
           {24, file_state::kWriteAccess, false},
           {1, file_state::kWriteAccess | file_state::kExclusive, true},
           {6, file_state::kOpen, false},  // BUILDkey: a closed file may be built
           {15, file_state::kKeyBuilt, true},
           {23, 0xFFFFFFFFu, false},
           {0, 0xFFFFFFFFu, false},
           {109, 0xFFFFFFFFu, false},
           {-5, 0xFFFFFFFFu, false},
       }) {
    EXPECT_EQ(op_requires(c.code, c.bits), c.expected) << "code " << c.code << " bits " << hex(c.bits);
  }
}

// ---- scripted sequences -------------------------------------------------

constexpr std::uint32_t kUnchecked = 0xFFFFFFFFu;

// One operation as the entry runs it: check; if the check lets it through,
// the handler answers handler_result (after setting handler_sets, as the
// OPEN handler sets the access bits); then update with the outcome.
struct Step {
  Op op;
  // Not used when the check refuses the step, so refused steps simply carry 0 here.
  int handler_result;
  int check;                  // expected answer of the check
  std::uint32_t state;        // expected state word after the update
  // The default is a usable position, so RESET and REGET pass unless a step gives a blank one.
  std::string_view position = "1";
  std::uint32_t handler_sets = 0;
  // Left at kUnchecked the key word is not compared, which suits the scenarios without a key.
  std::uint32_t key_state = kUnchecked;  // expected key state word after the update
};

struct KeySetup {
  bool foreign;  // owned by another control block
  std::uint8_t attributes;
  std::uint32_t state;
};

// The state word is not reset between steps, so the expected state of one step is the starting
// state of the next. A step put in the middle can change what the later ones should expect.
struct Scenario {
  std::string name;
  std::uint32_t initial;
  std::optional<KeySetup> key;  // handed to every step when present
  std::vector<Step> steps;
};

// Plays one scenario. The words live in local variables, and the views passed to the two functions
// write through to them, so the comparisons read the variables directly.
void run(const Scenario& s) {
  // Owners are compared by address, so two plain ints are enough to tell this file from another
  // one.
  int block = 0;
  int other_block = 0;
  std::uint32_t state = s.initial;
  std::uint32_t touched = 0;
  std::uint32_t key_word = s.key ? s.key->state : 0;
  StateView file{state, touched, &block};
  // The zero is written as std::uint8_t{0} because a plain 0 would turn the conditional into an
  // int, which braces do not narrow.
  KeyStateView key{s.key && s.key->foreign ? &other_block : &block, s.key ? s.key->attributes : std::uint8_t{0},
                   key_word};
  // A null key means that the operation names none. The view above is built either way but is
  // handed on only when the scenario has a key.
  KeyStateView* key_arg = s.key ? &key : nullptr;

  for (std::size_t i = 0; i < s.steps.size(); ++i) {
    const Step& step = s.steps[i];
    const int code = to_int(step.op);
    SCOPED_TRACE(s.name + ", step " + std::to_string(i + 1) + " (code " + std::to_string(code) + " " +
                 std::string(opcode_name(code)) + ")");
    // The scripts also fix which refusal wins when several apply: another file's key (38) before a
    // code without a rule (80), a closed file (37) before a blank position (35) or an unbuilt
    // dynamic index (46), and a missing sequence (33) before a build in progress (92).
    const int check = check_state(file, key_arg, code, step.position);
    EXPECT_EQ(check, step.check);
    int result = check;
    // Any value but 0 keeps the handler from running. That includes -1, which the scripts expect
    // where there is nothing to do, such as a COMMIT without a LOGOUT or a second STREAM.
    if (check == 0) {
      // This comes before the update because OPEN gets its word from both sides: the handler adds
      // 0x40 and the rule adds 0x1, giving the expected 0x41.
      state |= step.handler_sets;
      result = step.handler_result;
    }
    // Runs after a refusal too, with the check's answer as the result, since a refusal clears bits
    // just as a failed handler does. With a build in progress, NEXT is refused with 92 and takes
    // 0x60E1 to 0x40C1, losing 0x2000 and 0x20.
    update_state(file, key_arg, code, result, i == 0);
    EXPECT_EQ(hex(state), hex(step.state));
    if (step.key_state != kUnchecked) {
      EXPECT_EQ(hex(key_word), hex(step.key_state));
    }
  }
}

// Covers behaviour that depends on the order of operations, and the effects that update_state adds
// to the masks in the table.
TEST(StateRules, ScriptedSequences) {
  // In the first scenario SETfile takes 0x1 to 0x2021, NEXT adds 0x2 for 0x2023, and a NEXT
  // failing with 33 clears 0x2022, back to 0x1. Some results go beyond the row of the operation.
  // Error 43, a held record, keeps 0x20, so 0x2023 becomes 0x21 and the walk can go on. A pending
  // WATCH, 0x200, turns into 0x400 on the next read, which the read after that clears; HOLD moves
  // from 0x800 to 0x1000 in the same way.
  const std::vector<Scenario> scenarios = {
      {"a read needs a sequence, a failed read ends it", 0x1, std::nullopt,
       {
           {Op::NEXT, 0, 33, 0x1},
           {Op::SETfile, 0, 0, 0x2021},
           {Op::NEXT, 0, 0, 0x2023},
           {Op::NEXT, 33, 0, 0x1},  // end of file
           {Op::NEXT, 0, 33, 0x1},
           {Op::SETfile, 0, 0, 0x2021},
           {Op::PREVIOUS, 0, 0, 0x2023},
           {Op::PREVIOUS, 35, 0, 0x1},
           {Op::NEXT, 0, 33, 0x1},
           {Op::SETview, 0, 0, 0x21},  // a view's SET sets the sequence only
           {Op::NEXT, 0, 0, 0x23},
       }},
      {"a held record keeps the sequence", 0x1, std::nullopt,
       {
           {Op::SETfile, 0, 0, 0x2021},
           {Op::NEXT, 0, 0, 0x2023},
           {Op::NEXT, 43, 0, 0x21},
           {Op::NEXT, 0, 0, 0x23},
           {Op::SKIP, 43, 0, 0x21},
       }},
      {"WATCH and HOLD mark the next read only", 0x41, std::nullopt,
       {
           {Op::SETfile, 0, 0, 0x2061},
           {Op::WATCH, 0, 0, 0x2261},
           {Op::NEXT, 0, 0, 0x2463},
           {Op::NEXT, 0, 0, 0x2063},
           {Op::WATCH, 0, 0, 0x2263},
           {Op::NEXT, 0, 0, 0x2463},
           {Op::PUT, 0, 0, 0x2063},
           {Op::HOLDfile, 0, 0, 0x2863},
           {Op::NEXT, 0, 0, 0x3063},
           {Op::NEXT, 0, 0, 0x2063},
           {Op::HOLDfilesec, 0, 0, 0x2863},
           {Op::NEXT, 0, 0, 0x3063},
           {Op::RELEASE, 0, 0, 0x2063},
           {Op::WATCH, 0, 0, 0x2263},
           {Op::NEXT, 43, 0, 0x61},  // any failure drops the watch
           {Op::WATCH, 0, 0, 0x261},
           {Op::COMMIT, 0, -1, 0x61},  // so does a skipped operation
       }},
      {"CLOSE empties the state word", 0xBFFB, std::nullopt,
       {
           {Op::CLOSE, 0, 0, 0},
           {Op::NEXT, 0, 37, 0},
           {Op::CLOSE, 0, 37, 0},
       }},
      {"LOGOUT, COMMIT and ROLLBACK", 0x41, std::nullopt,
       {
           {Op::LOGOUT, 0, 0, 0x45},
           {Op::LOGOUT, 0, 56, 0x45},
           {Op::CLOSE, 0, 56, 0x45},  // the file stays open
           {Op::COMMIT, 0, 0, 0x41},
           {Op::COMMIT, 0, -1, 0x41},
           {Op::ROLLBACK, 0, -1, 0x41},
           {Op::LOGOUT, 0, 0, 0x45},
           {Op::ROLLBACK, 0, 0, 0x41},
           {Op::CLOSE, 0, 0, 0},
       }},
      {"a closed file may be built, not read", 0, std::nullopt,
       {
           {Op::BUILDkey, 0, 0, 0},
           {Op::BUILDfile, 0, 0, 0},
           {Op::PACK, 0, 0, 0},
           {Op::EMPTY, 0, 37, 0},
           {Op::NEXT, 0, 37, 0},
           {Op::RESETfile, 0, 37, 0, ""},  // open is checked before the position
           {Op::OPEN, 0, 0, 0x41, "", 0x40},
           {Op::OPEN, 0, 52, 0x41},
           {Op::CREATE, 0, 52, 0x41},
           {Op::BUILDkey, 0, 63, 0x41},
           {Op::LOCKfile, 0, 0, 0xD1},
           {Op::BUILDkey, 0, 0, 0xD1},
           {Op::LOCKfile, 0, -1, 0xD1},
           {Op::UNLOCK, 0, 0, 0xC1},
           {Op::UNLOCK, 0, -1, 0xC1},
           {Op::CLOSE, 0, 0, 0},
           {Op::BUILDkey, 0, 0, 0},
       }},
      {"write and exclusive access on a read-only open", 0x1, std::nullopt,
       {
           {Op::ADD, 0, 5, 0x1},
           {Op::SETfile, 0, 0, 0x2021},
           {Op::NEXT, 0, 0, 0x2023},
           {Op::PUT, 0, 5, 0x2023},
           {Op::DELETE, 0, 5, 0x2023},
           {Op::EMPTY, 0, 63, 0x2023},  // exclusive is reported before write access
       }},
      {"write access, streams", 0x41, std::nullopt,
       {
           {Op::DELETE, 0, 33, 0x41},  // no current record
           {Op::EMPTY, 0, 63, 0x41},
           {Op::ADD, 0, 0, 0x43},
           {Op::DELETE, 0, 0, 0x41},
           {Op::STREAM, 0, 0, 0x49},
           {Op::STREAM, 0, -1, 0x49},
           {Op::FLUSH, 0, 0, 0x41},
           {Op::FLUSH, 0, 0, 0x41},
       }},
      {"BUILD in progress lets only a few through", 0x60E1, std::nullopt,
       {
           {Op::NEXT, 0, 92, 0x40C1},
           {Op::NEXT, 0, 33, 0x40C1},  // missing bits are reported first
           {Op::LOGOUT, 0, 92, 0x40C1},
           {Op::GET_PROPERTY, 0, 0, 0x40C1},
           {Op::NAME, 0, 0, 0x40C1},
           {Op::GETPROPERTYkey, 0, 0, 0x40C1},
           {Op::BUILDevent, 0, 0, 0x40C1},
           {Op::CLOSE, 0, 0, 0},
       }},
      {"RESET and REGET need a position", 0x2023, std::nullopt,
       {
           {Op::RESETfile, 0, 35, 0x3, "   "},
           {Op::RESETfile, 0, 35, 0x3, ""},
           {Op::RESETfile, 0, 0, 0x2023, " 1"},
           {Op::REGETfile, 0, 35, 0x2023, "  "},
           {Op::REGETfile, 0, 0, 0x2023, "7"},
           {Op::NEXT, 0, 0, 0x2023, ""},  // other operations ignore the position
       }},
      {"a key of another file", 0x2023, KeySetup{true, 0, 0},
       {
           {Op::GETfilekey, 0, 38, 0x2021},
           {Op::SETkey, 0, 38, 0x1},
           {Op::None, 0, 38, 0x1},  // the owner is checked before the code
       }},
      {"a dynamic index must be built first", 0x1, KeySetup{false, key_attr::kDynamicIndex, 0},
       {
           {Op::SETkey, 0, 46, 0x1, "1", 0, 0},
           {Op::GETfilekey, 0, 46, 0x1, "1", 0, 0},
           {Op::BUILDdyn, 0, 0, 0x1, "A", 0, 0x100},
           {Op::SETkey, 0, 0, 0x2021, "1", 0, 0x100},
           {Op::GETfilekey, 0, 0, 0x2023, "1", 0, 0x100},
       }},
      {"a dynamic index of a closed file", 0, KeySetup{false, key_attr::kDynamicIndex, 0},
       {
           {Op::SETkey, 0, 37, 0, "1", 0, 0},
       }},
      {"an ordinary key needs no build", 0x1, KeySetup{false, 0x01, 0},
       {
           {Op::SETkey, 0, 0, 0x2021, "1", 0, 0},
           {Op::BUILDdyn, 0, 0, 0x2021, "A", 0, 0},  // only a dynamic index keeps the bit
       }},
      {"codes without a rule", 0x2223, std::nullopt,
       {
           {Op::None, 0, 80, 0x2223},
           {raw(109), 0, 80, 0x2223},
           {raw(431), 0, 80, 0x2223},
           {raw(432), 0, 80, 0x2223},
           {raw(-1), 0, 80, 0x2223},
           {raw(INT_MAX), 0, 80, 0x2223},
           {raw(INT_MIN), 0, 80, 0x2223},
       }},
  };
  for (const Scenario& s : scenarios) run(s);
}

// The check clears the touched word whatever it answers; only a successful
// update adds the rule's bits, and it adds rather than replaces.
TEST(StateRules, TouchedWord) {
  struct Case {
    std::string name;
    std::uint32_t state;
    int code;
    int handler_result;
    // When false, update_state runs alone, so the old touched word is still there for it to add
    // to.
    bool check_first;
    int expected_check;
    std::uint32_t expected_touched;
  };
  int block = 0;
  for (const Case& c : std::vector<Case>{
           {"SETfile succeeds", 0x1, 41, 0, true, 0, 0x25},
           {"NEXT succeeds", 0x2021, 24, 0, true, 0, 0x15},
           {"CLOSE succeeds", 0x1, 7, 0, true, 0, 0x3},
           {"NEXT fails in the handler", 0x2021, 24, 35, true, 0, 0},
           {"NEXT refused by the check", 0x1, 24, 0, true, 33, 0},
           {"COMMIT skipped", 0x1, 8, 0, true, -1, 0},
           {"code without a rule", 0x1, 200, 0, true, 80, 0},
           {"update adds to what is there", 0x1, 41, 0, false, 0, 0x40025},
       }) {
    SCOPED_TRACE(c.name);
    std::uint32_t state = c.state;
    // A bit outside the rules used here. A check has to wipe it; without a check it stays, and
    // SETfile adds 0x25 to it for 0x40025.
    std::uint32_t touched = 0x40000;
    StateView file{state, touched, &block};
    int result = c.handler_result;
    if (c.check_first) {
      const int check = check_state(file, nullptr, c.code, "1");
      EXPECT_EQ(check, c.expected_check);
      EXPECT_EQ(touched, 0u);
      // A refusal replaces the handler's result, so the update sees a failure and adds no touched
      // bits. The -1 of a skipped COMMIT counts as one as well.
      if (check != 0) result = check;
    }
    update_state(file, nullptr, c.code, result, false);
    EXPECT_EQ(hex(touched), hex(c.expected_touched));
  }
}

// A key of another file is refused even when no key is needed and the code
// has no rule; the refusal changes nothing of the other file's key.
TEST(StateRules, ForeignKeyIsNotChanged) {
  int block = 0;
  int other = 0;
  std::uint32_t state = 0x1;
  std::uint32_t touched = 0;
  // 0x100 is the bit that BUILDdyn sets in the word of a dynamic index, so a change made to the
  // other file's key would show here.
  std::uint32_t key_word = 0x100;
  StateView file{state, touched, &block};
  KeyStateView key{&other, key_attr::kDynamicIndex, key_word};
  // CLOSE does not need a key, yet passing a foreign one is enough for the refusal with 38.
  EXPECT_EQ(check_state(file, &key, to_int(Op::CLOSE), ""), 38);
  update_state(file, &key, to_int(Op::CLOSE), 38, false);
  // The rule for CLOSE clears nothing on failure, so the file's own word keeps its open bit. A
  // successful CLOSE would have left 0.
  EXPECT_EQ(state, 0x1u);
  EXPECT_EQ(key_word, 0x100u);
}

}  // namespace
}  // namespace brenvik::drivers
