/*
 * Saves the state of an attached file with get_state, changes the file, plays the state back with
 * restore_state and checks what came back. A fake driver logs the statements it runs as strings,
 * so the tests compare the order of the driver calls as well as the state block, the record buffer
 * and the error code. Rig ties one file to its driver and registry, and a saved id is looked up in
 * the registry that handed it out. The error state belongs to the thread and outlives a Rig, which
 * is why several tests end by clearing it.
 */
#include "drivers/base/saved_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "saved_state_fake_driver.h"

namespace brenvik::drivers {
namespace {

using namespace testing;
using runtime::TypeCode;
using Calls = std::vector<std::string>;

// The expected logs spell this value out as "open 66", so the two must change together.
constexpr std::uint32_t kMode = 66;

// An attached file with one key, a MEMO (memo 1) and a BLOB (memo 2), the
// fake driver side and a registry of its own.
class Rig {
 public:
  // The result of attach is kept, not asserted here, because gtest's fatal assertions cannot be
  // used in a constructor. A test must therefore check attached() before it goes on to use
  // block().
  Rig() : file_({field(fixed(TypeCode::Long, "T:A")), field(text(TypeCode::String, kNameLength, "T:NAME"))}) {
    file_.add_key({"T:K1", {2}});
    file_.add_memo({"T:M", 6, 0});
    file_.add_memo({"T:B", 0, runtime::kMemoBlob});
    profile_.name = "TEST";
    attached_ = attach(file_.fcb(), profile_);
    driver.write_name("");
  }
  // Detaching happens in the destructor body, while file_ and profile_ still exist; the members
  // are destroyed after it.
  ~Rig() { detach(file_.fcb(), profile_); }

  int attached() const { return attached_; }
  runtime::FileControlBlock& fcb() { return file_.fcb(); }
  // Dereferences the attached block without a test, so it is valid only after a successful attach
  // and before the detach.
  DrvFCB& block() { return *attached_block(file_.fcb()); }
  runtime::KeyDescriptor* key() { return &file_.keys()[0]; }
  std::string memo() { return std::string(file_.memos()[0].value, 6); }
  // Copies exactly six bytes, the size of memo 1, so the argument must hold at least six
  // characters.
  void set_memo(const std::string& six) { std::memcpy(file_.memos()[0].value, six.data(), 6); }

  // The expectation is not fatal: after a failed save the id is still returned. A test that wants
  // the save to fail calls get_state itself.
  SavedStateId save(bool blobs = false) {
    const GetStateAnswer answer = get_state(block(), blobs, driver, registry);
    EXPECT_EQ(answer.error, 0);
    return answer.id;
  }
  // Empties the log first, so that afterwards driver.calls holds just what the restore ran. The id
  // is taken as an ArgumentSlot so that tests can also pass numbers that were never ids.
  int restore(runtime::ArgumentSlot id, bool record) {
    driver.calls.clear();
    return restore_state(fcb(), id, record, driver, registry);
  }
  // Statements the program runs itself.
  void open() { driver.open(fcb(), kMode); }
  void close() { driver.close(fcb()); }
  void reset(const std::string& at, bool in_key = false) { driver.reset(fcb(), in_key ? key() : nullptr, at); }
  void next() { driver.next(fcb()); }
  void set(DriverOpcode op, bool in_key, runtime::ArgumentSlot pointer = 0) {
    driver.set(fcb(), op, in_key ? key() : nullptr, pointer);
  }

 private:
  TestFile file_;
  DriverProfile profile_;
  int attached_ = -1;

 public:
  // Must stay below file_, because members are built in declaration order and this initialiser
  // uses file_. Destruction runs the other way round, so the driver is gone before the file it
  // works on.
  FakeStateDriver driver{file_};
  SavedStateRegistry registry;
};

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

// Gives the state word, the record, the memo and the error code a known value, overwrites them
// after the save, and expects the restore to bring them back from a closed file.
TEST(SavedState, RoundTripRestoresStateWordRecordMemosAndErrors) {
  Rig rig;
  ASSERT_EQ(rig.attached(), 0);
  rig.open();
  rig.driver.stream(rig.fcb());
  rig.driver.lock(rig.fcb());
  rig.reset("A");
  rig.next();
  rig.set_memo("memo-1");
  errors().set_error(runtime::kRecordNotAvailable);
  // Copied before the close below changes the word in the block.
  const std::uint32_t saved_word = rig.block().state;
  const SavedStateId id = rig.save();

  // With the file closed, the restore has to open it and issue STREAM and LOCK again before it can
  // read the record.
  rig.close();
  rig.driver.write_name("Z");
  rig.set_memo("other!");
  errors().set_error(runtime::kAccessDenied);
  // An arbitrary mark. The statements that the restore runs go through the same block, so the mark
  // survives only if the restore puts the touched word back.
  rig.block().touched = 0x15;

  EXPECT_EQ(rig.restore(id, true), 0);
  // The record is read back by a RESET to its position and a NEXT. The position taken after that
  // tells whether the record found is the saved one.
  EXPECT_EQ(rig.driver.calls, (Calls{"open 66", "stream", "lock", "reset file A", "next", "position file"}));
  EXPECT_EQ(rig.block().state, saved_word);
  EXPECT_EQ(rig.block().access_mode, kMode);
  EXPECT_EQ(rig.driver.record_name(), "A");
  EXPECT_EQ(rig.memo(), "memo-1");
  EXPECT_EQ(errors().error_code(), runtime::kRecordNotAvailable);
  EXPECT_EQ(rig.block().touched, 0x15u);  // the nested statements' touched bits are not left behind
  EXPECT_TRUE(rig.block().resume_position.empty());  // the read back has placed the walk already
  rig.next();
  EXPECT_EQ(rig.driver.record_name(), "B");  // the record after the saved one
  errors().clear_error();
}

// With the record flag off the restore still has to read B to place the walk, so it must put the
// caller's record, memo and BLOB back afterwards.
TEST(SavedState, WithoutTheRecordFlagTheCallersBufferStays) {
  Rig rig;
  ASSERT_EQ(rig.attached(), 0);
  rig.open();
  rig.reset("A");
  rig.next();
  rig.next();  // B
  rig.set_memo("saved!");
  rig.driver.blobs[2] = "blob-at-save";
  // The save leaves BLOBs out, so the "mine" expected below can come only from the restore itself,
  // which reads the BLOB before its first statement and writes it back after its last.
  const SavedStateId id = rig.save();
  rig.next();  // C
  rig.set_memo("mine!!");
  rig.driver.blobs[2] = "mine";

  EXPECT_EQ(rig.restore(id, false), 0);
  // The restore read B into the buffer, then put the caller's record back.
  EXPECT_EQ(rig.driver.calls,
            (Calls{"read_blob 2", "reset file B", "next", "position file", "write_blob 2 mine"}));
  EXPECT_EQ(rig.driver.record_name(), "C");
  EXPECT_EQ(rig.memo(), "mine!!");
  EXPECT_EQ(rig.driver.blobs[2], "mine");
  // C had already been read before the restore. Reading it a second time shows that the walk was
  // moved back to B, although the buffer was not.
  rig.next();
  EXPECT_EQ(rig.driver.record_name(), "C");  // the walk is back after B
}

// Runs one table of saved situations through save, change and restore. The statement lists are
// exact, so an extra, missing or reordered driver call fails the case even when the final state is
// right.
TEST(SavedState, RestorePaths) {
  struct Case {
    const char* name;
    std::function<void(Rig&)> setup;   // brings the file to the state that is saved
    Calls save_calls;                  // statements GETSTATE ran
    std::function<void(Rig&)> change;  // what happens between GETSTATE and RESTORESTATE
    Calls restore_calls;
    int result;
    // The default does nothing, so a case may leave its check out; the loop calls it without a
    // test, and an empty std::function would throw.
    std::function<void(Rig&)> check = [](Rig&) {};
  };
  // Leaves B as the current record of a walk in file order, with C next.
  auto read_two = [](Rig& r) { r.open(); r.reset("A"); r.next(); r.next(); };
  // Reads C directly by its position, with no SET or RESET before it, so there is no walk to go
  // back to.
  auto reget_c = [](Rig& r) { r.open(); r.driver.reget(r.fcb(), "C"); };
  auto nothing = [](Rig&) {};
  // Two patterns run through the restore lists. With a current record at save, the record is read
  // again: RESET and a sequential read for a walk, REGET for a direct read. Open but without a
  // current record, the list starts with "get 0" and then repeats the last SET or RESET, if there
  // is one to repeat. A record missing after a walk is noticed by its position: with B deleted,
  // the NEXT after "reset file B" finds C, and the answer is 35.
  const std::vector<Case> cases = {
      {"NEXT: the record is read back and the walk goes on after it", read_two, {}, [](Rig& r) { r.next(); },
       {"reset file B", "next", "position file"}, 0,
       [](Rig& r) { r.next(); EXPECT_EQ(r.driver.record_name(), "C"); }},
      {"PREVIOUS is read back with PREVIOUS",
       [](Rig& r) { r.open(); r.reset("C"); r.driver.previous(r.fcb()); }, {}, [](Rig& r) { r.reset("A"); },
       {"reset file C", "previous", "position file"}, 0},
      {"NEXT: a deleted record answers 35, positioned on the one after it", read_two, {},
       [](Rig& r) { r.driver.rows = {"A", "C", "D"}; }, {"reset file B", "next", "position file"},
       runtime::kRecordNotFound, [](Rig& r) { r.next(); EXPECT_EQ(r.driver.record_name(), "D"); }},
      {"NEXT: a read that finds nothing answers 0", read_two, {}, [](Rig& r) { r.driver.rows = {"A"}; },
       {"reset file B", "next"}, 0},
      {"SKIP: its position is taken at save, in the order's key",
       [](Rig& r) {
         r.open();
         r.reset("A", true);
         r.next();
         // These two fields are set by hand so that the NEXT above counts as a SKIP. The save then
         // has to ask the driver for the position, hence "position T:K1", whereas after a NEXT it
         // runs no statement.
         r.block().last_sequential_op = static_cast<std::int32_t>(DriverOpcode::SKIP);
         r.block().last_record_op = static_cast<std::int32_t>(DriverOpcode::SKIP);
       },
       {"position T:K1"}, [](Rig& r) { r.reset("D"); }, {"reset T:K1 A", "next", "position T:K1"}, 0},
      {"a direct read is read again by its position", reget_c, {"position file"}, [](Rig& r) { r.next(); },
       {"reget C"}, 0, [](Rig& r) { EXPECT_EQ(r.driver.record_name(), "C"); }},
      {"a direct read of a deleted record answers its error", reget_c, {"position file"},
       [](Rig& r) { r.driver.rows = {"A", "B", "D"}; }, {"reget C"}, runtime::kRecordNotFound},
      {"SETkey is issued again", [](Rig& r) { r.open(); r.set(DriverOpcode::SETkey, true); }, {},
       [](Rig& r) { r.reset("C"); }, {"get 0", "set 44 T:K1 0"}, 0},
      {"SETfilekey is issued again with its key", [](Rig& r) { r.open(); r.set(DriverOpcode::SETfilekey, true); },
       {}, [](Rig& r) { r.reset("C"); }, {"get 0", "set 42 T:K1 0"}, 0},
      {"SETkeyptr is issued again with its pointer",
       [](Rig& r) { r.open(); r.set(DriverOpcode::SETkeyptr, true, 7); }, {}, [](Rig& r) { r.reset("C"); },
       {"get 0", "set 46 T:K1 7"}, 0},
      {"SETfileptr is issued again in record order",
       [](Rig& r) { r.open(); r.set(DriverOpcode::SETfileptr, false, 9); }, {}, nothing,
       {"get 0", "set 43 file 9"}, 0},
      {"RESETkey resets to its position again", [](Rig& r) { r.open(); r.reset("B", true); }, {},
       [](Rig& r) { r.next(); }, {"get 0", "reset T:K1 B"}, 0},
      {"a read without a current record leaves a resume position in its key",
       [](Rig& r) { r.open(); r.reset("B", true); r.next(); r.driver.get_pointer(r.fcb(), 0); }, {},
       [](Rig& r) { r.reset("A"); }, {"get 0"}, 0,
       [](Rig& r) {
         // No record was current, so nothing is read back and the place is only noted in the
         // block. The key has to be noted with it, since "B" is a place in that key's order.
         EXPECT_EQ(r.block().resume_position, "B");
         EXPECT_EQ(r.block().order_key, key_block_for(r.block(), r.key()));
       }},
      {"closed when saved: the file is closed again",
       [](Rig& r) { r.block().last_sequential_op = static_cast<std::int32_t>(DriverOpcode::SKIP); }, {},
       [](Rig& r) { r.open(); }, {"close"}, 0,
       [](Rig& r) { EXPECT_EQ(r.block().state & file_state::kOpen, 0u); }},
      {"closed when saved and still closed: nothing runs", nothing, {}, nothing, {}, 0},
      {"a failing close is reported", nothing, {},
       [](Rig& r) { r.open(); r.driver.failures["close"] = runtime::kAccessDenied; }, {"close"},
       runtime::kAccessDenied},
      {"re-open with stream, lock, held record and the pending requests",
       [](Rig& r) {
         r.open();
         r.driver.stream(r.fcb());
         r.driver.lock(r.fcb());
         r.reset("A");
         r.next();
         // Marks the record as held by hand. This yields the plain "hold" before the read back,
         // which is separate from the pending request that comes back as "hold 5".
         r.block().state |= file_state::kHeld;
         r.driver.hold(r.fcb(), 5);
         r.driver.watch(r.fcb());
       },
       {}, [](Rig& r) { r.close(); },
       {"open 66", "stream", "lock", "hold", "reset file A", "next", "position file", "watch", "hold 5"}, 0,
       [](Rig& r) {
         // WATCH and HOLD apply to the next read, so the restore issues them after its own NEXT;
         // issued earlier, that NEXT would use them up and these request bits would be gone.
         const std::uint32_t want = file_state::kOpen | file_state::kStream | file_state::kLocked |
                                    file_state::kWatchRequested | file_state::kHoldRequested;
         EXPECT_EQ(r.block().state & want, want);
         EXPECT_EQ(r.block().hold_timeout, 5);
       }},
      {"stream and lock already there are not issued twice",
       [](Rig& r) { r.open(); r.driver.stream(r.fcb()); r.driver.lock(r.fcb()); }, {}, nothing, {"get 0"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    ASSERT_EQ(rig.attached(), 0);
    c.setup(rig);
    // Drops the statements of the setup, so that save_calls lists those of the save alone.
    rig.driver.calls.clear();
    const SavedStateId id = rig.save();
    EXPECT_EQ(rig.driver.calls, c.save_calls);
    c.change(rig);
    EXPECT_EQ(rig.restore(id, true), c.result);
    EXPECT_EQ(rig.driver.calls, c.restore_calls);
    c.check(rig);
  }
  errors().clear_error();
}

// A failed open stops the restore, but the saved state stays registered and can be tried again.
TEST(SavedState, FailingReopenEndsTheRestoreWithItsError) {
  for (const bool restore_record : {true, false}) {
    SCOPED_TRACE(restore_record ? "restoring the record" : "keeping the record");
    Rig rig;
    ASSERT_EQ(rig.attached(), 0);
    rig.open();
    rig.reset("A");
    rig.next();
    const SavedStateId id = rig.save();
    rig.close();
    rig.driver.write_name("Z");
    rig.driver.failures["open"] = runtime::kFileNotFound;

    EXPECT_EQ(rig.restore(id, restore_record), runtime::kFileNotFound);
    // Without the record flag the caller's BLOB is read before the open and written back even
    // though the open failed. It is empty here, so the expected string ends in a space.
    const Calls expected = restore_record ? Calls{"open 66"} : Calls{"read_blob 2", "open 66", "write_blob 2 "};
    EXPECT_EQ(rig.driver.calls, expected);  // nothing after the failed open
    EXPECT_EQ(rig.block().state & file_state::kOpen, 0u);
    // The saved buffer arrives even when the file cannot be opened, so the name is A with the
    // flag; without it the caller's Z stays.
    EXPECT_EQ(rig.driver.record_name(), restore_record ? "A" : "Z");

    // The state is still there: once the file can be opened it restores.
    rig.driver.failures.clear();
    EXPECT_EQ(rig.restore(id, true), 0);
    EXPECT_NE(rig.block().state & file_state::kOpen, 0u);
    EXPECT_EQ(rig.driver.record_name(), "A");
  }
  errors().clear_error();
}

TEST(SavedState, BlobsAreSavedOnlyWhenAsked) {
  for (const bool with_blobs : {true, false}) {
    SCOPED_TRACE(with_blobs ? "with BLOBs" : "without BLOBs");
    Rig rig;
    ASSERT_EQ(rig.attached(), 0);
    rig.open();
    rig.driver.blobs[2] = "saved";
    rig.driver.calls.clear();
    const SavedStateId id = rig.save(with_blobs);
    EXPECT_EQ(rig.driver.calls, with_blobs ? Calls{"read_blob 2"} : Calls{});
    rig.driver.blobs[2] = "later";
    // The record flag is on in both rounds, so "later" survives because the state holds no BLOB,
    // not because the buffer was kept.
    EXPECT_EQ(rig.restore(id, true), 0);
    EXPECT_EQ(rig.driver.blobs[2], with_blobs ? "saved" : "later");
  }
  errors().clear_error();
}

TEST(SavedState, SavingLeavesTheErrorStateAndTouchedWordAsTheyWere) {
  for (const int position_error : {0, runtime::kRecordNotFound}) {
    SCOPED_TRACE(position_error);
    Rig rig;
    ASSERT_EQ(rig.attached(), 0);
    rig.open();
    rig.driver.reget(rig.fcb(), "B");  // saving takes the current record's position
    // Failures are looked up by the statement's name alone, without the key or file that the log
    // adds after it.
    if (position_error != 0) rig.driver.failures["position"] = position_error;
    errors().set_error(runtime::kRecordNotAvailable);
    rig.block().touched = 0x11;

    // Called directly because Rig::save expects error 0, and one round makes the position fail.
    const GetStateAnswer answer = get_state(rig.block(), false, rig.driver, rig.registry);
    EXPECT_EQ(answer.error, position_error);
    EXPECT_EQ(answer.id != 0, position_error == 0);
    // A failed save registers nothing, so the caller has no id to free.
    EXPECT_EQ(rig.registry.size(), position_error == 0 ? 1u : 0u);
    EXPECT_EQ(errors().error_code(), runtime::kRecordNotAvailable);
    EXPECT_EQ(rig.block().touched, 0x11u);
  }
  errors().clear_error();
}

TEST(SavedState, StateOfAnotherFileAnswers47) {
  Rig first;
  Rig second;
  ASSERT_EQ(first.attached(), 0);
  ASSERT_EQ(second.attached(), 0);
  const SavedStateId id = first.save();
  second.driver.calls.clear();
  // The id is passed with the registry that knows it, so the lookup succeeds and the refusal is
  // about the file. It comes before any statement runs on the second file.
  EXPECT_EQ(restore_state(second.fcb(), id, true, second.driver, first.registry),
            runtime::kInvalidRecordDeclaration);
  EXPECT_TRUE(second.driver.calls.empty());
}

TEST(SavedState, UnknownAndFreedIdsAreRefused) {
  Rig rig;
  ASSERT_EQ(rig.attached(), 0);
  rig.open();
  const SavedStateId id = rig.save();
  const SavedStateId kept = rig.save();
  // The last value is 2^32 + id: cut to 32 bits it would equal a valid id, so the range must be
  // checked before any narrowing.
  const std::vector<runtime::ArgumentSlot> never_handed_out = {
      0, -1, kept + 1000, std::numeric_limits<runtime::ArgumentSlot>::max(),
      (runtime::ArgumentSlot{1} << 32) + id};  // an id in its low half
  for (runtime::ArgumentSlot value : never_handed_out) {
    SCOPED_TRACE(value);
    EXPECT_EQ(rig.restore(value, true), runtime::kInvalidNumberOfParameters);
    EXPECT_TRUE(rig.driver.calls.empty());
    // Freeing 0 counts as success, while restoring 0 is refused like any other unknown id.
    EXPECT_EQ(free_state(value, rig.registry), value == 0 ? 0 : runtime::kInvalidNumberOfParameters);
  }
  EXPECT_EQ(free_state(id, rig.registry), 0);
  EXPECT_EQ(rig.restore(id, true), runtime::kInvalidNumberOfParameters);
  EXPECT_TRUE(rig.driver.calls.empty());
  EXPECT_EQ(free_state(id, rig.registry), runtime::kInvalidNumberOfParameters);
  EXPECT_EQ(rig.restore(kept, true), 0);  // freeing one state leaves the others
  EXPECT_EQ(rig.registry.size(), 1u);
  errors().clear_error();
}

TEST(SavedState, IdsAreSmallNumbersNeverAddresses) {
  Rig rig;
  ASSERT_EQ(rig.attached(), 0);
  const SavedStateId a = rig.save();
  const SavedStateId b = rig.save();
  EXPECT_GT(a, 0);
  EXPECT_GT(b, a);
  EXPECT_LT(b, 1 << 20);

  // The state's own address is not an id.
  const auto state = rig.registry.find(a);
  // The pointer keeps the state alive, so the address tried next is that of a state still
  // registered, and it is refused all the same.
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(rig.restore(reinterpret_cast<runtime::ArgumentSlot>(state.get()), true),
            runtime::kInvalidNumberOfParameters);

  // Nor is an id that another registry handed out, and a freed id is not
  // handed out again.
  SavedStateRegistry other;
  EXPECT_EQ(restore_state(rig.fcb(), a, true, rig.driver, other), runtime::kInvalidNumberOfParameters);
  ASSERT_EQ(free_state(a, rig.registry), 0);
  // Taken from the second registry after a was freed. It differs from a and from b, so the
  // numbering does not start again for a new registry.
  const GetStateAnswer c = get_state(rig.block(), false, rig.driver, other);
  ASSERT_EQ(c.error, 0);
  EXPECT_NE(c.id, a);
  EXPECT_NE(c.id, b);
  EXPECT_EQ(rig.registry.find(c.id), nullptr);
}

// Four threads add, find and remove states in one registry without a lock of their own, so the
// registry has to do the locking.
TEST(SavedStateRegistry, ThreadsGetDistinctIdsAndFreeOnlyTheirOwn) {
  SavedStateRegistry registry;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 200;
  // Sized before the threads start, and each thread appends to its own inner vector, so this needs
  // no lock. The set that merges the lists is filled after the joins.
  std::vector<std::vector<SavedStateId>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        auto state = std::make_shared<SavedState>();
        // Marks the state with its thread, so that a find answering another thread's state shows
        // up below.
        state->last_record_op = t;
        const auto id = registry.add(state);
        // A fatal failure here leaves just this thread's function; the totals after the joins then
        // fail too.
        ASSERT_TRUE(id.has_value());
        ids[t].push_back(*id);
        const auto found = registry.find(*id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->last_record_op, t);
        if (i % 2 == 0) {
          EXPECT_TRUE(registry.remove(*id));
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<SavedStateId> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kPerThread));
  // Even values of i are removed, 100 of 200 in each thread, so 4 * 200 / 2 = 400 states remain.
  EXPECT_EQ(registry.size(), static_cast<std::size_t>(kThreads * kPerThread / 2));
}

}  // namespace
}  // namespace brenvik::drivers
