// The rules that bind a TableFile's flags: the checker names the rule a state
// breaks, debug builds stop at a broken one, and a handle closed with changes
// still waiting for its transaction holds no lock it no longer has.

#include "drivers/table/journal/table_file_state.h"

#include <gtest/gtest.h>

#include <string>

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table_journal/journal_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;
using Access = TableFileState::Access;

// One state under one setting, with the rule it should break. The setting matters as much as the
// flags: the same state can be legal in one mode and broken in another.
struct RuleCase {
  const char* name;
  TableFileState state;
  TableFileSetting setting;
  const char* broken;  // the rule's number the answer starts with; "" when legal
};

// Exclusive mode has no flag of its own: it is an open handle with shared_mode and deny_write_mode
// both false. kClosed keeps shared_mode true, so it differs from kOpenShared only in handle_open.
constexpr TableFileSetting kOpenShared{.handle_open = true, .shared_mode = true, .deny_write_mode = false};
constexpr TableFileSetting kOpenDenyWrite{.handle_open = true, .shared_mode = false, .deny_write_mode = true};
constexpr TableFileSetting kOpenExclusive{.handle_open = true, .shared_mode = false, .deny_write_mode = false};
constexpr TableFileSetting kClosed{.handle_open = false, .shared_mode = true, .deny_write_mode = false};

// A legal starting point under kOpenShared: changes are waiting, phase one is done, and both the
// writer's access and the commit region are held. Cases below alter a few flags of it, so a rule
// that is then named comes from that alteration. If this base stopped being legal, those cases
// would no longer show which flag matters.
TableFileState between_phases() {
  TableFileState s;
  s.usable = true;
  s.read_state = false;
  s.access = Access::kWriterByte;
  s.commit_lock_held = true;
  s.have_header = true;
  s.header_current = true;
  s.dirty = true;
  s.phase_one_done = true;
  return s;
}

// Takes the state by value and returns the changed copy, so a case can be written as one
// expression and cases do not affect each other.
template <typename Change>
TableFileState with(TableFileState s, Change change) {
  change(s);
  return s;
}

TEST(TableFileStateRules, EachBrokenRuleIsNamedAndLegalStatesPass) {
  const RuleCase cases[] = {
      {"a fresh file", TableFileState{}, kClosed, ""},
      {"a reader in its access", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.header_current = true;
         s.access = Access::kReaderSlot;
       }), kOpenShared, ""},
      {"a commit between its phases", between_phases(), kOpenShared, ""},
      {"the same in deny-write mode", with(between_phases(), [](auto& s) { s.access = Access::kNone; }), kOpenDenyWrite, ""},
      {"changes kept by a closed handle for its transaction",
       with(TableFileState{}, [](auto& s) { s.dirty = s.in_transaction = s.have_header = true; }), kClosed, ""},
      {"a closed handle with an access", with(TableFileState{}, [](auto& s) { s.access = Access::kWriterByte; }), kClosed,
       "S1"},
      {"a closed handle with the commit region", with(TableFileState{}, [](auto& s) { s.commit_lock_held = true; }),
       kClosed, "S1"},
      {"an in-memory file that was never opened",
       with(TableFileState{}, [](auto& s) { s.have_header = s.header_current = true; }), kClosed, ""},
      {"a closed handle between the phases", with(between_phases(), [](auto& s) {
         s.access = Access::kNone;
         s.commit_lock_held = s.header_current = false;
       }), kClosed, "S1"},
      {"the commit region in exclusive mode", with(between_phases(), [](auto& s) { s.access = Access::kNone; }),
       kOpenExclusive, "S2"},
      {"between the phases, not usable", with(between_phases(), [](auto& s) { s.usable = false; }), kOpenShared, "S3"},
      {"between the phases without changes", with(between_phases(), [](auto& s) { s.dirty = false; }), kOpenShared, "S3"},
      {"between the phases in a transaction", with(between_phases(), [](auto& s) { s.in_transaction = true; }),
       kOpenShared, "S3"},
      {"a current header without one", with(TableFileState{}, [](auto& s) {
         s.usable = s.header_current = true;
         s.access = Access::kReaderSlot;
       }), kOpenShared, "S4"},
      {"a reader without a lock", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.header_current = s.unlocked_access = true;
       }), kOpenShared, ""},
      {"an access without a lock that holds the slot", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.header_current = s.unlocked_access = true;
         s.access = Access::kReaderSlot;
       }), kOpenShared, "S5"},
      {"a writer without a lock", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.header_current = s.unlocked_access = true;
         s.read_state = false;
       }), kOpenShared, "S5"},
      {"an access without a lock in deny-write mode", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.header_current = s.unlocked_access = true;
       }), kOpenDenyWrite, "S5"},
      {"an access without a lock and no current header", with(TableFileState{}, [](auto& s) {
         s.usable = s.have_header = s.unlocked_access = true;
       }), kOpenShared, "S5"},
  };
  for (const RuleCase& c : cases) {
    const std::string broken = broken_table_file_rule(c.state, c.setting);
    if (std::string(c.broken).empty()) {
      EXPECT_EQ(broken, "") << c.name;
    } else {
      EXPECT_EQ(broken.substr(0, 3), std::string(c.broken) + ":") << c.name << ": " << broken;
    }
  }
}

#ifndef NDEBUG
TEST(TableFileStateRulesDeathTest, ADebugBuildStopsAtABrokenRule) {
  const TableFileState held = with(TableFileState{}, [](auto& s) { s.commit_lock_held = true; });
  EXPECT_DEATH(check_table_file_state(held, kOpenExclusive, "a test"), "after a test breaks S2");
}
#endif

// Follows changes that belong to a transaction through the end of a read state, the close and the
// rollback, in that order.
TEST(TableFileStateRules, AHandleClosedWithChangesForItsTransactionHoldsNoLock) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("T.BQT");
  make_file(path, 10, 100);
  {
    TableFile file;
    ASSERT_EQ(file.open(path, kShared), 0);
    add_to_transaction(file);
    put_records(file, 2, 3, 100, 7);
    // Returns 0 without committing: the file is still dirty afterwards because its transaction is
    // open.
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_TRUE(file.dirty());
    EXPECT_EQ(file.state().access, Access::kWriterByte) << "the changes keep the writer's access";
    ASSERT_EQ(file.close(), 0);
    EXPECT_EQ(file.state().access, Access::kNone);
    EXPECT_TRUE(file.in_transaction());
    // Runs after close() on purpose: the transaction still includes the file although its handle
    // is gone, and the rollback has to leave no changes behind.
    rollback_transaction();
    EXPECT_FALSE(file.dirty());
  }
  EXPECT_EQ(check_problems(path), "");
  // Another opener writes at once: nothing of the closed handle is held.
  TableFile other;
  ASSERT_EQ(other.open(path, kShared), 0);
  put_records(other, 2, 1, 10, 9);
  EXPECT_EQ(other.close(), 0);
}

}  // namespace
}  // namespace brenvik::table
