/*
 * Drives logout, commit and rollback against a fake driver that records each operation it is sent,
 * then compares the recorded order with the expected one. The fixture holds three fake files and a
 * list of their control blocks, and sent() turns the driver's raw call log into operation and
 * file-index pairs. The driver's log and the thread's error state live outside the fixture, so
 * they are reset around each test. Several tests also reset the driver midway, so that the log
 * covers just the step under test.
 */
#include "runtime/file_transaction.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <thread>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/thread_context.h"
#include "support/fake_driver.h"

namespace brenvik::runtime {
namespace {

using fakes::FakeDriver;
using fakes::FakeFile;

constexpr std::int32_t kCommit = 8, kLogout = 22, kStartTran = 35, kEndTran = 39, kRollback = 40;

// The defaulted equality lets a whole expected sequence be compared with sent() as one vector, so
// order, missing calls and extra calls are all checked at once.
struct SentTo {
  std::int32_t opcode;
  int file;  // index into the fixture's files
  friend bool operator==(const SentTo&, const SentTo&) = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SentTo. Without it, a failed sequence comparison would print raw bytes.
void PrintTo(const SentTo& s, std::ostream* os) { *os << "{" << s.opcode << ", file " << s.file << "}"; }

class FileTransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The driver is reached through current() and not owned by the fixture, so calls and planned
    // failures left by an earlier test would otherwise show up here.
    FakeDriver::current().reset();
    current_thread_context().errors().clear_error();
  }
  void TearDown() override {
    // Some tests end with the transaction still open. Left open, it would make the next test's
    // logout on this thread answer kLogoutAlreadyActive. The rollback comes before the reset so
    // that its own calls are wiped too.
    if (transaction_active()) rollback();
    FakeDriver::current().reset();
  }

  // What the driver received, with files named by their index.
  std::vector<SentTo> sent() {
    std::vector<SentTo> out;
    for (const fakes::FakeCall& call : FakeDriver::current().calls()) {
      // A call for a block outside the fixture keeps index -1, so it fails a comparison instead of
      // passing as one of the three files.
      int index = -1;
      for (int i = 0; i < 3; ++i)
        if (call.file == &files[i].fcb) index = i;
      out.push_back({call.opcode, index});
    }
    return out;
  }

  int error_code() { return current_thread_context().errors().error_code(); }
  const void* error_file() { return current_thread_context().errors().error_file().id; }

  // Must be declared before all, because members are initialized in declaration order and all
  // stores addresses taken from this array.
  std::array<FakeFile, 3> files{FakeFile("A.BQT"), FakeFile("B.BQT"), FakeFile("C.BQT")};
  std::array<FileControlBlock*, 3> all{&files[0].fcb, &files[1].fcb, &files[2].fcb};
};

TEST_F(FileTransactionTest, LogoutThenCommitSendsEachStepInOrder) {
  EXPECT_EQ(logout(5, all), kNoError);
  EXPECT_TRUE(transaction_active());
  EXPECT_EQ(transaction_files(), std::vector<FileControlBlock*>(all.begin(), all.end()));
  EXPECT_EQ(transaction_seconds(), 5);

  EXPECT_EQ(commit(), kNoError);
  EXPECT_FALSE(transaction_active());
  EXPECT_TRUE(transaction_files().empty());
  // STARTRAN and ENDTRAN go to the first file alone, while LOGOUT and COMMIT go to each file in
  // list order.
  EXPECT_EQ(sent(), (std::vector<SentTo>{{kStartTran, 0}, {kLogout, 0}, {kLogout, 1}, {kLogout, 2},
                                         {kCommit, 0}, {kCommit, 1}, {kCommit, 2}, {kEndTran, 0}}));
}

TEST_F(FileTransactionTest, AFailedLogoutUndoesTheFilesAlreadyInAndKeepsItsOwnError) {
  struct Case {
    const char* name;
    std::int32_t failing_op;
    int failing_file;
    std::vector<SentTo> expected;
  };
  // The undo covers just the files whose LOGOUT succeeded. When file 2 fails, files 0 and 1 are
  // rolled back; when file 0 fails there is nothing to roll back, yet ENDTRAN is still sent
  // because STARTRAN had succeeded.
  const std::vector<Case> cases = {
      {"second LOGOUT fails",
       kLogout,
       1,
       {{kStartTran, 0}, {kLogout, 0}, {kLogout, 1}, {kRollback, 0}, {kEndTran, 0}}},
      {"third LOGOUT fails",
       kLogout,
       2,
       {{kStartTran, 0}, {kLogout, 0}, {kLogout, 1}, {kLogout, 2}, {kRollback, 0}, {kRollback, 1}, {kEndTran, 0}}},
      {"first LOGOUT fails", kLogout, 0, {{kStartTran, 0}, {kLogout, 0}, {kEndTran, 0}}},
      // A failed STARTRAN holds nothing, so nothing is ended.
      {"STARTRAN fails", kStartTran, 0, {{kStartTran, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's calls. The transaction itself needs no cleanup between cases,
    // since each one ends with none active.
    FakeDriver::current().reset();
    FakeDriver::current().fail_next(c.failing_op, kAccessDenied, &files[c.failing_file].fcb);

    EXPECT_EQ(logout(1, all), kAccessDenied);

    EXPECT_EQ(sent(), c.expected);
    // The undo's successful ROLLBACK and ENDTRAN clear the error in the
    // driver; the LOGOUT's error must still be the one shown.
    EXPECT_EQ(error_code(), kAccessDenied);
    EXPECT_EQ(error_file(), &files[c.failing_file].fcb);
    EXPECT_FALSE(transaction_active());
  }
}

TEST_F(FileTransactionTest, LogoutRefusesWithoutSendingAnything) {
  FakeFile other("OTHER.DAT", &FakeDriver::other_entry);
  // The file with the other driver entry comes second, so the refusal depends on looking past the
  // first file of the list.
  std::array<FileControlBlock*, 2> mixed{&files[0].fcb, &other.fcb};
  EXPECT_EQ(logout(1, mixed), kUnsupportedFileDriverFunction);
  EXPECT_EQ(error_file(), &other.fcb);

  EXPECT_EQ(logout(1, std::span<FileControlBlock* const>{}), kInvalidNumberOfParameters);

  ASSERT_EQ(logout(1, all), kNoError);
  // Clears the successful logout's calls, so the empty log below shows that the repeated logout
  // sent nothing.
  FakeDriver::current().reset();
  EXPECT_EQ(logout(1, all), kLogoutAlreadyActive);
  EXPECT_EQ(error_code(), kLogoutAlreadyActive);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(transaction_active());  // the first one is untouched
}

TEST_F(FileTransactionTest, LogoutOfAnUnwiredBlockThrowsBeforeSending) {
  FileControlBlock unwired;
  // The good block comes first: a logout that checked each block only when its turn came would
  // already have sent STARTRAN for file 0 before throwing.
  std::array<FileControlBlock*, 2> list{&files[0].fcb, &unwired};
  EXPECT_THROW(logout(1, list), std::logic_error);
  std::array<FileControlBlock*, 1> null_list{nullptr};
  EXPECT_THROW(logout(1, null_list), std::logic_error);
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(transaction_active());
}

TEST_F(FileTransactionTest, AnEarlierErrorIsNotTakenForAFailedStep) {
  // STARTRAN's rule clears nothing in the driver, so a stale code must not
  // read as its failure.
  FakeDriver::current().set_clear_on_success(false);
  // Plants a stale error that the driver will not clear. The logout must succeed regardless and
  // still leave kNoError behind.
  current_thread_context().errors().set_error(kRecordNotAvailable);
  EXPECT_EQ(logout(1, all), kNoError);
  EXPECT_TRUE(transaction_active());
  EXPECT_EQ(error_code(), kNoError);
}

TEST_F(FileTransactionTest, CommitAndRollbackWithoutATransactionAnswer91) {
  // The code is both returned and left in the thread's error state, and the driver is not called
  // at all.
  EXPECT_EQ(commit(), kLogoutNotActive);
  EXPECT_EQ(error_code(), kLogoutNotActive);
  EXPECT_EQ(rollback(), kLogoutNotActive);
  EXPECT_TRUE(sent().empty());
}

TEST_F(FileTransactionTest, AFailedCommitKeepsTheTransactionForARollback) {
  ASSERT_EQ(logout(1, all), kNoError);
  FakeDriver::current().reset();
  // The commit stops at the failing file: file 0 is committed, file 1 fails, and file 2 and
  // ENDTRAN are never reached.
  FakeDriver::current().fail_next(kCommit, kFileSystemError, &files[1].fcb);

  EXPECT_EQ(commit(), kFileSystemError);
  EXPECT_EQ(sent(), (std::vector<SentTo>{{kCommit, 0}, {kCommit, 1}}));
  EXPECT_TRUE(transaction_active());

  FakeDriver::current().reset();
  EXPECT_EQ(rollback(), kNoError);
  // The rollback goes to all three files, including file 0 whose COMMIT had already succeeded, and
  // then ends the transaction.
  EXPECT_EQ(sent(), (std::vector<SentTo>{{kRollback, 0}, {kRollback, 1}, {kRollback, 2}, {kEndTran, 0}}));
  EXPECT_FALSE(transaction_active());
  EXPECT_EQ(error_code(), kNoError);
}

TEST_F(FileTransactionTest, RollbackReachesEveryFileAndKeepsTheFirstError) {
  ASSERT_EQ(logout(1, all), kNoError);
  FakeDriver::current().reset();
  // Two failures are planned so that first and last can be told apart. The result and the error
  // file must both come from file 0, although file 2 fails later with another code. Unlike a
  // failed commit, a failed rollback still sends ENDTRAN and closes the transaction.
  FakeDriver::current().fail_next(kRollback, kFileSystemError, &files[0].fcb);
  FakeDriver::current().fail_next(kRollback, kAccessDenied, &files[2].fcb);

  EXPECT_EQ(rollback(), kFileSystemError);
  EXPECT_EQ(sent(), (std::vector<SentTo>{{kRollback, 0}, {kRollback, 1}, {kRollback, 2}, {kEndTran, 0}}));
  EXPECT_EQ(error_file(), &files[0].fcb);
  EXPECT_FALSE(transaction_active());
}

TEST_F(FileTransactionTest, ATransactionBelongsToTheThreadThatStartedIt) {
  ASSERT_EQ(logout(1, all), kNoError);
  // Both variables start at values the expectations reject, so the test cannot pass if the thread
  // never writes them.
  bool seen_elsewhere = true;
  int commit_elsewhere = 0;
  std::thread other([&] {
    seen_elsewhere = transaction_active();
    commit_elsewhere = commit();
  });
  // The join must come before the reads below, as it is what makes the other thread's plain writes
  // visible here.
  other.join();
  EXPECT_FALSE(seen_elsewhere);
  EXPECT_EQ(commit_elsewhere, kLogoutNotActive);
  EXPECT_TRUE(transaction_active());
}

}  // namespace
}  // namespace brenvik::runtime
