/*
 * Runs the file statements against a scripted fake driver and checks what reaches it and what
 * comes back. A statement passes an operation code, puts the key's address and numbers into slots
 * and pushes string arguments on the current thread's value stack; the driver pops those and, for
 * some operations, pushes a string result that the statement takes off again. A table with one row
 * per call drives the general tests, and the others cover nulls, errors, missing entries and the
 * one-shot hook. Stack, errors and driver outlive a test, so the fixture resets them.
 */
#include "runtime/file_statements.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/thread_context.h"
#include "support/fake_driver.h"

namespace brenvik::runtime {
namespace {

using fakes::FakeDriver;
using fakes::FakeFile;

// One call of a statement and the request the driver should see for it. Strings are listed in the
// order the driver pops them, so the one pushed last comes first.
struct StatementCase {
  const char* name;
  std::function<std::string(FakeFile&)> run;  // numeric results as decimal text
  std::int32_t opcode;
  bool key_first;                    // the key descriptor is slot 0
  std::vector<ArgumentSlot> numbers;  // the slots after the key
  std::vector<std::string> popped;    // pop1 first
  bool string_result;
};

// Turns a statement with a numeric result into one that returns text, so that all rows share one
// function type.
template <class F>
std::function<std::string(FakeFile&)> number(F f) {
  return [f](FakeFile& file) { return std::to_string(f(file)); };
}

// For set_property_key the slots are the key's address and then 4; the property "8" is pushed
// before the value "on", so "on" is popped first. The dynamic build with a filter goes the other
// way: the filter is pushed first and the components are popped first. Optional arguments may
// choose another operation, as with hold (18, or 19 with seconds), or only fill a slot with a
// default, as with clear.
const std::vector<StatementCase>& statement_cases() {
  static const std::vector<StatementCase> cases = {
      {"open", number([](FakeFile& f) { return file_open(f.fcb, 0x42); }), 25, false, {0x42}, {}, false},
      {"share", number([](FakeFile& f) { return file_share(f.fcb, 0x12); }), 48, false, {0x12}, {}, false},
      {"create", number([](FakeFile& f) { return file_create(f.fcb); }), 10, false, {}, {}, false},
      {"close", number([](FakeFile& f) { return file_close(f.fcb); }), 7, false, {}, {}, false},
      {"destroy", number([](FakeFile& f) { return file_destroy(f.fcb); }), 104, false, {}, {}, false},
      {"add", number([](FakeFile& f) { return file_add(f.fcb); }), 1, false, {}, {}, false},
      {"append", number([](FakeFile& f) { return file_append(f.fcb); }), 4, false, {}, {}, false},
      {"put", number([](FakeFile& f) { return file_put(f.fcb); }), 30, false, {}, {}, false},
      {"delete", number([](FakeFile& f) { return file_delete(f.fcb); }), 11, false, {}, {}, false},
      {"set", number([](FakeFile& f) { return file_set(f.fcb); }), 41, false, {}, {}, false},
      {"set_key", number([](FakeFile& f) { return file_set_key(f.fcb, f.key); }), 44, true, {}, {}, false},
      {"set_key_key", number([](FakeFile& f) { return file_set_key_key(f.fcb, f.key); }), 45, true, {}, {}, false},
      {"set_pointer", number([](FakeFile& f) { return file_set_pointer(f.fcb, 17); }), 43, false, {17}, {}, false},
      {"next", number([](FakeFile& f) { return file_next(f.fcb); }), 24, false, {}, {}, false},
      {"previous", number([](FakeFile& f) { return file_previous(f.fcb); }), 31, false, {}, {}, false},
      {"skip", number([](FakeFile& f) { return file_skip(f.fcb, -3); }), 49, false, {-3}, {}, false},
      {"get_key", number([](FakeFile& f) { return file_get_key(f.fcb, f.key); }), 15, true, {}, {}, false},
      {"get_pointer", number([](FakeFile& f) { return file_get_pointer(f.fcb, 9); }), 16, false, {9}, {}, false},
      {"duplicate_key", number([](FakeFile& f) { return file_duplicate_key(f.fcb, f.key); }), 57, true, {}, {},
       false},
      {"position", [](FakeFile& f) { return file_position(f.fcb); }, 61, false, {}, {}, true},
      {"position_key", [](FakeFile& f) { return file_position_key(f.fcb, f.key); }, 62, true, {}, {}, true},
      {"reset", number([](FakeFile& f) { return file_reset(f.fcb, "POS1"); }), 63, false, {}, {"POS1"}, false},
      {"reset_key", number([](FakeFile& f) { return file_reset_key(f.fcb, f.key, "POS2"); }), 64, true, {},
       {"POS2"}, false},
      {"reget", number([](FakeFile& f) { return file_reget(f.fcb, "POS3"); }), 66, false, {}, {"POS3"}, false},
      {"reget_key", number([](FakeFile& f) { return file_reget_key(f.fcb, f.key, "POS4"); }), 67, true, {},
       {"POS4"}, false},
      {"pointer", number([](FakeFile& f) { return file_pointer(f.fcb); }), 27, false, {}, {}, false},
      {"records", number([](FakeFile& f) { return file_records(f.fcb); }), 32, false, {}, {}, false},
      {"records_key", number([](FakeFile& f) { return file_records_key(f.fcb, f.key); }), 33, true, {}, {}, false},
      {"bytes", number([](FakeFile& f) { return file_bytes(f.fcb); }), 52, false, {}, {}, false},
      {"hold", number([](FakeFile& f) { return file_hold(f.fcb); }), 18, false, {}, {}, false},
      {"hold_seconds", number([](FakeFile& f) { return file_hold(f.fcb, 5); }), 19, false, {5}, {}, false},
      {"release", number([](FakeFile& f) { return file_release(f.fcb); }), 36, false, {}, {}, false},
      {"watch", number([](FakeFile& f) { return file_watch(f.fcb); }), 58, false, {}, {}, false},
      {"lock", number([](FakeFile& f) { return file_lock(f.fcb); }), 20, false, {}, {}, false},
      {"lock_seconds", number([](FakeFile& f) { return file_lock(f.fcb, 10); }), 21, false, {10}, {}, false},
      {"unlock", number([](FakeFile& f) { return file_unlock(f.fcb); }), 50, false, {}, {}, false},
      {"stream", number([](FakeFile& f) { return file_stream(f.fcb); }), 56, false, {}, {}, false},
      {"flush", number([](FakeFile& f) { return file_flush(f.fcb); }), 29, false, {}, {}, false},
      {"send", [](FakeFile& f) { return file_send(f.fcb, "Recover=10"); }, 60, false, {}, {"Recover=10"}, true},
      {"name", [](FakeFile& f) { return file_name(f.fcb); }, 23, false, {}, {}, true},
      {"get_property", [](FakeFile& f) { return file_get_property(f.fcb, "29441", 2); }, 72, false, {2}, {"29441"},
       true},
      {"set_property", number([](FakeFile& f) { return file_set_property(f.fcb, "29441", "-1", 3); }), 71, false,
       {3}, {"-1", "29441"}, false},
      {"get_property_key", [](FakeFile& f) { return file_get_property_key(f.fcb, f.key, "7", 1); }, 86, true, {1},
       {"7"}, true},
      {"set_property_key", number([](FakeFile& f) { return file_set_property_key(f.fcb, f.key, "8", "on", 4); }),
       85, true, {4}, {"on", "8"}, false},
      {"build", number([](FakeFile& f) { return file_build(f.fcb); }), 3, false, {}, {}, false},
      {"build_key", number([](FakeFile& f) { return file_build_key(f.fcb, f.key); }), 6, true, {}, {}, false},
      {"build_dynamic", number([](FakeFile& f) { return file_build_dynamic(f.fcb, f.key, "+2,-3"); }), 5, true, {},
       {"+2,-3"}, false},
      {"build_dynamic_filter",
       number([](FakeFile& f) { return file_build_dynamic(f.fcb, f.key, "+2", "FAK:A > 1"); }), 34, true, {},
       {"+2", "FAK:A > 1"}, false},
      {"pack", number([](FakeFile& f) { return file_pack(f.fcb); }), 26, false, {}, {}, false},
      {"remove", number([](FakeFile& f) { return file_remove(f.fcb); }), 37, false, {}, {}, false},
      {"copy", number([](FakeFile& f) { return file_copy(f.fcb, "COPY.BQT"); }), 9, false, {}, {"COPY.BQT"}, false},
      {"rename", number([](FakeFile& f) { return file_rename(f.fcb, "NEW.BQT"); }), 38, false, {}, {"NEW.BQT"},
       false},
      {"empty", number([](FakeFile& f) { return file_empty(f.fcb); }), 13, false, {}, {}, false},
      {"clear_default", number([](FakeFile& f) { return file_clear(f.fcb); }), 82, false, {kClearBlank}, {}, false},
      {"clear_highest", number([](FakeFile& f) { return file_clear(f.fcb, kClearHighest); }), 82, false,
       {kClearHighest}, {}, false},
  };
  return cases;
}

class FileStatementsTest : public ::testing::Test {
 protected:
  // All three are reached through current() functions and keep their contents from one test to the
  // next; strings or errors left over would upset the depth and error checks.
  void SetUp() override {
    FakeDriver::current().reset();
    current_thread_context().values().clear();
    current_thread_context().errors().clear_error();
  }
  // Resets once more, so that tests outside this fixture do not find scripted answers or strings
  // left behind.
  void TearDown() override { SetUp(); }

  std::vector<ArgumentSlot> expected_slots(const StatementCase& c) {
    std::vector<ArgumentSlot> slots;
    // The key travels as its address in an ordinary slot. It cannot stand in the static table,
    // because each test has its own FakeFile.
    if (c.key_first) slots.push_back(reinterpret_cast<ArgumentSlot>(&file.key));
    slots.insert(slots.end(), c.numbers.begin(), c.numbers.end());
    return slots;
  }

  ValueStack& stack() { return current_thread_context().values(); }
  ErrorState& errors() { return current_thread_context().errors(); }

  FakeFile file;
};

TEST_F(FileStatementsTest, EachStatementSendsItsOperationSlotsAndStringsAndKeepsTheStackDepth) {
  for (const StatementCase& c : statement_cases()) {
    SCOPED_TRACE(c.name);
    FakeDriver::current().reset();
    // Scripts both a number and a text for every operation; string_result decides which of them
    // the statement should return.
    FakeDriver::current().script(fakes::FakeAnswer(c.opcode).returning(7).with_text("answer"));
    stack().push("caller's own");  // must survive the statement untouched
    const std::size_t depth = stack().depth();

    const std::string answer = c.run(file);

    // ASSERT rather than EXPECT, because the next line takes the first call and there must be one.
    ASSERT_EQ(FakeDriver::current().calls().size(), 1u);
    const fakes::FakeCall& call = FakeDriver::current().calls()[0];
    EXPECT_EQ(call.opcode, c.opcode);
    EXPECT_EQ(call.file, &file.fcb);
    EXPECT_EQ(call.slots, expected_slots(c));
    EXPECT_EQ(call.popped, c.popped);
    EXPECT_EQ(answer, c.string_result ? "answer" : "7");
    // The depth alone would not notice a string popped and replaced by another. The pop after it
    // checks the content and also clears the stack for the next row.
    EXPECT_EQ(stack().depth(), depth);
    EXPECT_EQ(stack().pop(), "caller's own");
  }
}

TEST_F(FileStatementsTest, AFailurePostedByTheDriverIsReadableAfterwardsAndTheStackStaysBalanced) {
  for (const StatementCase& c : statement_cases()) {
    SCOPED_TRACE(c.name);
    FakeDriver::current().reset();
    errors().clear_error();
    FakeDriver::current().script(fakes::FakeAnswer(c.opcode).failing(kRecordNotFound).with_text("on failure"));
    const std::size_t depth = stack().depth();

    const std::string answer = c.run(file);

    EXPECT_EQ(stack().depth(), depth);
    EXPECT_EQ(errors().error_code(), kRecordNotFound);
    // The failure must name the control block that was passed in, so that a caller can tell which
    // file it concerns.
    EXPECT_EQ(errors().error_file().id, &file.fcb);
    // A result string is pushed even on failure; the statement still takes it.
    if (c.string_result) {
      // Leaving the string on the stack would shift the strings of later statements. The numeric
      // result of a failed call is not checked here.
      EXPECT_EQ(answer, "on failure");
    }
  }
}

TEST_F(FileStatementsTest, SetPropertyPushesThePropertyBelowTheValue) {
  file_set_property(file.fcb, "PROPERTY", "VALUE");
  const fakes::FakeCall& call = FakeDriver::current().calls().at(0);
  ASSERT_EQ(call.popped.size(), 2u);
  EXPECT_EQ(call.popped[0], "VALUE");     // pop1
  EXPECT_EQ(call.popped[1], "PROPERTY");  // pop2
  EXPECT_EQ(call.slots, std::vector<ArgumentSlot>{0});  // index defaults to 0
}

TEST_F(FileStatementsTest, ValuesWithNulBytesTravelWhole) {
  // The length is given because a string built from the literal alone would stop at the zero byte.
  // A statement that passed a plain C string would lose the b in the same way.
  const std::string value("a\0b", 3);
  file_set_property(file.fcb, "P", value);
  EXPECT_EQ(FakeDriver::current().calls().at(0).popped.at(0), value);
}

TEST_F(FileStatementsTest, ANullResultFromADriverWithoutItsBlockReadsAsEmpty) {
  // The answer carries a text and is marked null as well; the mark must win, so "not this" may not
  // appear. A depth of 1 shows that the null result was taken off the stack too.
  FakeDriver::current().script(fakes::FakeAnswer(23).with_text("not this").with_null());
  stack().push("below");
  EXPECT_EQ(file_name(file.fcb), "");
  EXPECT_EQ(stack().depth(), 1u);
}

TEST_F(FileStatementsTest, TheStatementItselfLeavesAnEarlierErrorInPlace) {
  // A driver clears on success only where its state rule says so; the
  // statement adds no clearing of its own.
  FakeDriver::current().set_clear_on_success(false);
  errors().set_error(kRecordNotAvailable);
  file_next(file.fcb);
  EXPECT_EQ(errors().error_code(), kRecordNotAvailable);
}

TEST_F(FileStatementsTest, ABlockWithoutAnEntryThrowsBeforeTouchingStackOrErrors) {
  // A control block that was never given a driver entry. One statement with string arguments and
  // one with a string result are tried; a depth of 1 afterwards shows that the check comes before
  // any push.
  FileControlBlock unwired;
  errors().set_error(kRecordNotFound);
  stack().push("below");
  EXPECT_THROW(file_set_property(unwired, "P", "V"), std::logic_error);
  EXPECT_THROW(file_name(unwired), std::logic_error);
  EXPECT_EQ(stack().depth(), 1u);
  EXPECT_EQ(errors().error_code(), kRecordNotFound);
}

TEST_F(FileStatementsTest, ADriverThatLeavesItsStringsIsCaughtAndTheStackRestored) {
  // Makes the fake leave both arguments of operation 71, set_property, on the stack. The statement
  // has to notice the wrong depth, take it from 3 back to 1 and only then throw, leaving the
  // caller's string on top.
  FakeDriver::current().script(fakes::FakeAnswer(71).leaving_strings());
  stack().push("below");
  EXPECT_THROW(file_set_property(file.fcb, "P", "V"), std::logic_error);
  ASSERT_EQ(stack().depth(), 1u);
  EXPECT_EQ(stack().pop(), "below");
}

// At namespace scope, so that the hook can count without capturing anything. The test sets it to 0
// first because the value would survive a repeated run.
int hook_runs = 0;

TEST_F(FileStatementsTest, TheOneShotHookRunsOnceBeforeTheFirstCall) {
  hook_runs = 0;
  file.fcb.first_call_hook = [] {
    // No call recorded yet means that the hook runs before the driver is entered, not after.
    EXPECT_TRUE(FakeDriver::current().calls().empty());
    ++hook_runs;
  };
  file_open(file.fcb, 0x42);
  file_next(file.fcb);
  EXPECT_EQ(hook_runs, 1);
  // The statement empties the hook once it has run, which is why file_next does not raise the
  // count to 2.
  EXPECT_EQ(file.fcb.first_call_hook, nullptr);
}

}  // namespace
}  // namespace brenvik::runtime
