// The entry frame keeps the value stack balanced for every operation code on
// every path: success, a failed check, an exception from the handler, and a
// file left without a control block.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

#include "dictionary/file_instance.h"
#include "dictionary/record_types.h"
#include "drivers/base/driver_binding.h"
#include "drivers/base/driver_opcode.h"
#include "drivers/base/entry_frame.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

// The frame is handed no stack, so the tests fill and inspect the calling thread's own. That stack
// outlives a single test, which is why the fixture clears it before and after.
runtime::ValueStack& values() { return runtime::current_thread_context().values(); }

// The protocol's lists, written out independently of the frame's switch.
const std::set<int> kPopsOne = {5, 9, 38, 60, 63, 64, 66, 67, 72, 76, 79, 86, 88, 89, 90, 97};
const std::set<int> kPopsTwo = {34, 71, 78, 85};
// Pushing does not depend on popping: 60, 72, 79 and 86 take one string and answer one, while 23,
// 61, 62, 75 and 96 push without taking any.
const std::set<int> kPushesOne = {23, 60, 61, 62, 72, 75, 79, 86, 96};

int expected_pops(int code) { return kPopsTwo.contains(code) ? 2 : kPopsOne.contains(code) ? 1 : 0; }
int expected_pushes(int code) { return kPushesOne.contains(code) ? 1 : 0; }

enum class Path { Success, CheckFails, Throws, ThrowsNonStd, NoControlBlock, HandlerDetaches };

struct PathCase {
  Path path;
  const char* name;
  int error;          // what the frame answers
  // Matters only for codes that push; true on the two paths where the file has no control block
  // when the handler returns.
  bool null_result;   // the pushed result is the null entry
};

class EntryFrame : public ::testing::Test {
 protected:
  EntryFrame() : instance(dictionary::make_file_instance(dictionary::RecordType::Employee)) {
    profile.name = "BRISQUET";
    values().clear();
  }
  ~EntryFrame() override {
    // Tests may end with the file attached or without a block, so detach must accept both. The
    // destructor body runs before the members are destroyed, so profile and instance are still
    // usable here.
    detach(fcb(), profile);
    values().clear();
  }
  runtime::FileControlBlock& fcb() { return instance->control_block(); }

  DriverProfile profile;
  std::unique_ptr<dictionary::FileInstance> instance;
};

TEST_F(EntryFrame, EveryOperationPopsAndPushesItsStringsOnEveryPath) {
  const std::vector<PathCase> paths = {
      {Path::Success, "success", 0, false},
      {Path::CheckFails, "check fails", 37, false},
      {Path::Throws, "handler throws", 90, false},
      {Path::ThrowsNonStd, "handler throws a non-std value", 90, false},
      {Path::NoControlBlock, "no control block", 80, true},
      {Path::HandlerDetaches, "handler detaches", 0, true},
  };
  for (const PathCase& p : paths) {
    for (int code = 1; code <= kLastRuledOpcode; ++code) {
      SCOPED_TRACE(std::string(p.name) + ", code " + std::to_string(code));
      // Attach is repeated for each code without a detach between, so it must also answer 0 on a
      // file that is already attached. From the second code on, this detach meets a file with no
      // block.
      if (p.path == Path::NoControlBlock) detach(fcb(), profile);
      else ASSERT_EQ(attach(fcb(), profile), 0);

      values().clear();
      values().push("bottom");  // never to be touched
      values().push("second");
      values().push("first");
      const std::size_t before = values().depth();

      bool finished = false;
      int fault_calls = 0;
      std::string seen_first, seen_second;
      // Starts at -1 so that a handler that never ran cannot pass for an operation that takes no
      // strings.
      int seen_popped = -1;
      EntrySteps steps;
      // Result and value are set before the path branches, so an error or a throw comes after
      // them: 7 must come back on every path, and "answer" must still be pushed after error 37 or
      // 90.
      steps.run = [&](EntryCall& call) -> int {
        seen_first = call.first;
        seen_second = call.second;
        seen_popped = call.popped;
        call.result = "answer";
        call.value = 7;
        switch (p.path) {
          case Path::Success: return 0;
          case Path::CheckFails: return 37;
          case Path::Throws: throw std::runtime_error("engine");
          case Path::ThrowsNonStd: throw 5;
          case Path::NoControlBlock: return 80;
          case Path::HandlerDetaches: detach(call.file, profile); return 0;
        }
        return 0;
      };
      // Has to run after the fault handler, because on the throwing paths call.error must already
      // hold the 90 that handler answered.
      steps.finish = [&](EntryCall& call) {
        finished = true;
        EXPECT_EQ(call.error, p.error);
      };
      const EntryOutcome outcome = run_entry_frame(
          code, fcb(), nullptr, steps, [&](EntryCall&, const std::exception* fault) {
            ++fault_calls;
            // Only a std exception can be passed on as a pointer; the thrown 5 must still reach
            // this handler, with null in its place.
            EXPECT_EQ(fault != nullptr, p.path == Path::Throws);
            return 90;
          });

      EXPECT_EQ(outcome.error, p.error);
      EXPECT_EQ(outcome.value, 7);
      EXPECT_TRUE(finished);
      EXPECT_EQ(fault_calls, p.path == Path::Throws || p.path == Path::ThrowsNonStd ? 1 : 0);
      EXPECT_EQ(popped_string_count(code), expected_pops(code));
      EXPECT_EQ(pushes_result_string(code), expected_pushes(code) == 1);
      // Three strings go in, so code 34 must leave 3 - 2 + 0 = 1, code 60 leaves 3 - 1 + 1 = 3 and
      // code 23 leaves 3 - 0 + 1 = 4. ASSERT ends the test here because the pops below rely on
      // this depth.
      ASSERT_EQ(values().depth(), before - expected_pops(code) + expected_pushes(code));
      const int pops = expected_pops(code);
      EXPECT_EQ(seen_popped, pops);
      EXPECT_EQ(seen_first, pops >= 1 ? "first" : "");
      EXPECT_EQ(seen_second, pops >= 2 ? "second" : "");
      if (expected_pushes(code) == 1) {
        // The result lies above the untouched strings, so it has to come off before they are
        // compared.
        const runtime::StackValue result = values().pop_value();
        EXPECT_EQ(result.is_null(), p.null_result);
        if (!p.null_result) {
          EXPECT_EQ(result.bytes(), "answer");
        }
      }
      // What the operation did not take is still there, in order.
      if (pops < 1) {
        EXPECT_EQ(values().pop(), "first");
      }
      if (pops < 2) {
        EXPECT_EQ(values().pop(), "second");
      }
      EXPECT_EQ(values().pop(), "bottom");
      EXPECT_TRUE(values().empty());
    }
  }
}

// The handler leaves call.result alone, yet the operation still owes its string. An empty string
// is the answer of a success; null is kept for a file without a control block.
TEST_F(EntryFrame, AResultTheHandlerDidNotGiveIsEmptyNotNull) {
  ASSERT_EQ(attach(fcb(), profile), 0);
  values().push("29999");
  EntrySteps steps;
  steps.run = [](EntryCall&) { return 0; };
  run_entry_frame(to_int(DriverOpcode::GET_PROPERTY), fcb(), nullptr, steps, {});
  ASSERT_EQ(values().depth(), 1u);
  const runtime::StackValue result = values().pop_value();
  EXPECT_FALSE(result.is_null());
  EXPECT_EQ(result.bytes(), "");
}

TEST_F(EntryFrame, MissingStringsAreNotInventedAndTheStepsDoNotRun) {
  ASSERT_EQ(attach(fcb(), profile), 0);
  struct Case {
    DriverOpcode op;
    int on_stack;
    std::size_t after;  // depth after the call
  };
  // An operation that pushes owes its string even when its input is short, so GET_PROPERTY goes
  // from depth 0 to 1. SET_PROPERTY pushes nothing and loses the one string it found, going from 1
  // to 0.
  const std::vector<Case> cases = {
      {DriverOpcode::SET_PROPERTY, 1, 0},    // one of two: popped, nothing pushed
      {DriverOpcode::SET_PROPERTY, 0, 0},
      {DriverOpcode::GET_PROPERTY, 0, 1},    // still answers one string
      {DriverOpcode::BUILDdynfilter, 1, 0},
      {DriverOpcode::SEND, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(opcode_name(c.op)) + " with " + std::to_string(c.on_stack));
    values().clear();
    for (int i = 0; i < c.on_stack; ++i) values().push("x");
    bool ran = false;
    EntrySteps steps;
    steps.run = [&](EntryCall&) { ran = true; return 0; };
    steps.finish = [&](EntryCall&) { ran = true; };
    const EntryOutcome outcome = run_entry_frame(to_int(c.op), fcb(), nullptr, steps, {});
    EXPECT_EQ(outcome.error, kMissingStringsError);
    EXPECT_FALSE(ran);
    EXPECT_EQ(values().depth(), c.after);
  }
}

TEST_F(EntryFrame, FaultsNeverEscapeAndTheFirstErrorStands) {
  ASSERT_EQ(attach(fcb(), profile), 0);
  struct Case {
    const char* name;
    bool run_throws;
    int run_error;
    bool finish_throws;
    bool callback_throws;
    bool no_callback;
    int expected;
  };
  // The callback answers 55, so a 90 here is the frame's own answer for a missing or throwing
  // callback. An error from run survives a later throw in finish (33 stays 33), whereas 0 and -1
  // do not count as errors and give way to 55.
  const std::vector<Case> cases = {
      {"callback answers the error", true, 0, false, false, false, 55},
      {"callback that throws gives 90", true, 0, false, true, false, 90},
      {"no callback gives 90", true, 0, false, false, true, 90},
      {"finish throws after success", false, 0, true, false, false, 55},
      {"finish throws after an error keeps it", false, 33, true, false, false, 33},
      {"finish throws after a skip", false, -1, true, false, false, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    values().clear();
    values().push("29999");
    EntrySteps steps;
    steps.run = [&](EntryCall&) -> int {
      if (c.run_throws) throw std::logic_error("bug");
      return c.run_error;
    };
    steps.finish = [&](EntryCall&) {
      if (c.finish_throws) throw std::bad_alloc();
    };
    EntryFaultHandler callback;
    if (!c.no_callback)
      callback = [&](EntryCall&, const std::exception*) -> int {
        if (c.callback_throws) throw std::runtime_error("callback");
        return 55;
      };
    const EntryOutcome outcome = run_entry_frame(to_int(DriverOpcode::GET_PROPERTY), fcb(), nullptr, steps, callback);
    EXPECT_EQ(outcome.error, c.expected);
    // GET_PROPERTY takes one string and pushes one, so the depth is 1 again whichever step failed.
    EXPECT_EQ(values().depth(), 1u);
  }
}

// Has its own suite name because the tables need no file and googletest does not let one suite mix
// TEST with TEST_F.
TEST(EntryFrameTables, CodesOutsideTheOperationsPopAndPushNothing) {
  for (int code : {-1, 0, 109, 431, 432, 1000}) {
    EXPECT_EQ(popped_string_count(code), 0) << code;
    EXPECT_FALSE(pushes_result_string(code)) << code;
  }
}

}  // namespace
}  // namespace brenvik::drivers
