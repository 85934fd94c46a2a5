// Locks between openers. Two TableFile objects on one file conflict exactly
// as two processes do (open-file-description locks), so threads stand in for
// processes here. Every wait has a time limit of its own.

#include "drivers/table/journal/lock_regions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table_journal/journal_fixture.h"
#include "platform/system_error_number.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;
using namespace std::chrono_literals;
using testing_support::fault_status;

constexpr auto kLimit = 20s;  // no wait of these tests should come near it

TEST(LockRanges, RegionsLieAboveTheData) {
  struct Case {
    const char* what;
    LockKind kind;
    std::uint32_t number;
    std::uint32_t slot;
    LockRange range;
  };
  // The offsets follow one layout above 0x80000000: slots 0 to 1022, then the writer byte at 1023,
  // then one byte per number at 1024 + number + 1. Number 0 with kWriterByte means the writer byte
  // itself, so record 1 sits at 1026. The slot argument counts for kReaderSlot alone; the other
  // cases pass 7 to show it is ignored. The largest number gives 0x17E000400, which no longer fits
  // 32 bits, hence the ull constant.
  const std::vector<Case> cases{
      {"writer byte", LockKind::kWriterByte, 0, 7, {0x80000000u + 1023, 1}},
      {"reader slot", LockKind::kReaderSlot, 0, 7, {0x80000000u + 7, 1}},
      {"last reader slot", LockKind::kReaderSlot, 0, 1022, {0x80000000u + 1022, 1}},
      {"commit region: every slot", LockKind::kCommitRegion, 0, 7, {0x80000000u, 1023}},
      {"record 1", LockKind::kWriterByte, 1, 7, {0x80000000u + 1024 + 2, 1}},
      {"largest number", LockKind::kWriterByte, 0xFDFFFFFFu, 7, {0x80000000ull + 1024 + 0xFDFFFFFFull + 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lock_range(c.kind, c.number, c.slot), c.range);
  }
  // A nonzero number goes with kWriterByte only. The optional last argument picks the status
  // raised, so an unlock can report its own fault for the same mistake.
  EXPECT_EQ(fault_status([] { lock_range(LockKind::kReaderSlot, 5, 0); }), status::kLockNumberWithKind);
  EXPECT_EQ(fault_status([] { lock_range(LockKind::kCommitRegion, 5, 0, status::kUnlockNumberWithKind); }),
            status::kUnlockNumberWithKind);
}

class LockTest : public ::testing::Test {
 protected:
  void SetUp() override { make_file(path_, 20, 100); }
  void open_both(int mode = kShared) {
    ASSERT_EQ(a_.open(path_, mode), 0);
    ASSERT_EQ(b_.open(path_, mode), 0);
  }
  brenvik::testing::TempDir tmp_;
  // Initialised from tmp_, so tmp_ must be declared first. Members are destroyed in reverse order,
  // so both table files go before the folder object.
  std::string path_ = tmp_.file("L.BQT");
  TableFile a_, b_;
};

TEST_F(LockTest, RecordLocksOfTwoHandlesConflict) {
  open_both();
  std::vector<std::string> trace;
  b_.set_lock_trace([&](const std::string& line) { trace.push_back(line); });
  ASSERT_EQ(a_.take_lock(5), 0);
  EXPECT_EQ(b_.take_lock(5), platform::system_error_number::kLockViolation);
  // take_lock gives up with an answer instead of waiting on, and each refused attempt traces one
  // line. The count is checked before b_ takes further locks.
  EXPECT_EQ(trace.size(), 3u) << "three attempts";
  EXPECT_EQ(trace.front(), "LockFile failed with error 33");
  EXPECT_EQ(b_.take_lock(6), 0) << "another number's byte is free";
  EXPECT_TRUE(b_.release_lock(6));
  EXPECT_TRUE(a_.release_lock(5));
  EXPECT_EQ(b_.take_lock(5), 0);
  EXPECT_TRUE(b_.release_lock(5));
}

TEST_F(LockTest, NestedHoldsOnlyCountAndReleaseTheByteThatWasTaken) {
  open_both();
  ASSERT_EQ(a_.take_lock(3), 0);  // the table
  ASSERT_EQ(a_.take_lock(9), 0);  // a record: counted, no byte
  EXPECT_EQ(b_.take_lock(9), 0) << "the nested hold took no byte";
  EXPECT_TRUE(b_.release_lock(9));
  EXPECT_NE(b_.take_lock(3), 0);
  // Released in the other order: the table's byte still goes with the last.
  EXPECT_FALSE(a_.release_lock(3));
  EXPECT_NE(b_.take_lock(3), 0) << "one hold remains";
  // Only the count decides, not the number passed: 3 then 9 makes two holds, the first release
  // leaves one and answers false, and this one reaches zero and frees byte 3 although it names 9.
  EXPECT_TRUE(a_.release_lock(9));
  EXPECT_EQ(b_.take_lock(3), 0);
  EXPECT_TRUE(b_.release_lock(3));
}

TEST_F(LockTest, ReleaseAllLocksFreesEverything) {
  open_both();
  ASSERT_EQ(a_.take_lock(4), 0);
  // Has to come before read_header: in read state the header read would take a reader slot instead
  // of the writer byte.
  ASSERT_EQ(a_.leave_read_state(), 0);
  ASSERT_EQ(a_.read_header(), 0);  // the writer byte
  a_.release_all_locks(4);
  EXPECT_EQ(b_.take_lock(4), 0);
  ASSERT_EQ(b_.leave_read_state(), 0);
  // Unlike take_lock, read_header waits while the writer byte is held, so it runs on its own
  // thread and the time limit turns a byte still held into a failure.
  auto writer = std::async(std::launch::async, [&] { return b_.read_header(); });
  ASSERT_EQ(writer.wait_for(kLimit), std::future_status::ready) << "the writer byte is free";
  EXPECT_EQ(writer.get(), 0);
}

TEST_F(LockTest, ReadersWithEqualSlotsSpreadOutAndNeverBlock) {
  fakes::FakeClock clock;
  clock.set_milliseconds(5);
  const platform::ScopedClock scoped(clock);
  // Local objects are needed because the fixture's a_ and b_ were constructed before the fake
  // clock was installed.
  TableFile a, b;  // both take their first slot from the same clock reading
  ASSERT_EQ(a.physical().lock_slot(), b.physical().lock_slot());
  ASSERT_EQ(a.open(path_, kShared), 0);
  ASSERT_EQ(b.open(path_, kShared), 0);
  ASSERT_EQ(a.read_header(), 0);
  // a has not ended its access, so it still holds the slot that b tries first.
  auto second = std::async(std::launch::async, [&] { return b.read_header(); });
  ASSERT_EQ(second.wait_for(kLimit), std::future_status::ready);
  EXPECT_EQ(second.get(), 0);
  // The modulo covers the last slot, after which the search goes on at slot 0.
  EXPECT_EQ(b.physical().lock_slot(), (a.physical().lock_slot() + 1) % kLockSlotCount) << "moved on by one";
  EXPECT_EQ(all_entries(a), all_entries(b));
}

TEST_F(LockTest, ACommitWaitsForAReaderAndTheNextReadForTheCommit) {
  open_both();
  const Entries before = all_entries(a_);  // a_ stays in its read access

  // Atomic because the pause callback counts on the committing thread while the test thread polls.
  std::atomic<int> pauses{0};
  std::promise<void> commit_point_reached, go_on;
  std::shared_future<void> go = go_on.get_future().share();
  b_.set_lock_pause([&](std::chrono::milliseconds wait) {
    ++pauses;
    std::this_thread::sleep_for(wait);
  });
  b_.set_commit_observer([&, go](TableFile::CommitStage stage) {
    // Other stages pass straight through; a promise accepts set_value only once, so it must be
    // tied to a single stage.
    if (stage != TableFile::CommitStage::kCommitPointWritten) return;
    commit_point_reached.set_value();
    // Bounded because an early return from the test destroys the commit future, whose destructor
    // waits for this thread, while go_on is still unset.
    go.wait_for(kLimit);
  });
  auto commit = std::async(std::launch::async, [&] {
    put_records(b_, 2, 3, 100, 8);
    // Entering read state is what commits; the changes before it can go alongside the reader, the
    // commit cannot.
    return b_.enter_read_state();
  });
  // It waits (through the caller's pause) until the reader is done.
  for (int i = 0; i < 2000 && pauses == 0; ++i) std::this_thread::sleep_for(1ms);
  // A pause proves that the commit met a held lock. Without this check, the timeout below could
  // just mean that the thread had not got that far.
  ASSERT_GT(pauses.load(), 0);
  EXPECT_EQ(commit.wait_for(0s), std::future_status::timeout);
  EXPECT_EQ(all_entries(a_), before) << "the reader's access goes on undisturbed";
  // Gives up the reader slot, the one thing that keeps the commit from taking the whole slot
  // region.
  ASSERT_EQ(a_.end_access(), 0);

  // Between the commit point and the end of phase two readers stay out.
  auto reached = commit_point_reached.get_future();
  ASSERT_EQ(reached.wait_for(kLimit), std::future_status::ready);
  std::atomic<int> reader_pauses{0};
  a_.set_lock_pause([&](std::chrono::milliseconds wait) {
    ++reader_pauses;
    std::this_thread::sleep_for(wait);
  });
  // The commit thread is parked in its observer with the commit region held, so no slot is free
  // for this read, whichever one it tries.
  auto read = std::async(std::launch::async, [&] { return all_entries(a_); });
  for (int i = 0; i < 2000 && reader_pauses == 0; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_GT(reader_pauses.load(), 0);
  EXPECT_EQ(read.wait_for(0s), std::future_status::timeout);
  go_on.set_value();
  ASSERT_EQ(commit.wait_for(kLimit), std::future_status::ready);
  EXPECT_EQ(commit.get(), 0);
  ASSERT_EQ(read.wait_for(kLimit), std::future_status::ready);
  const Entries seen = read.get();
  // Compared with a fresh read of the file after both threads are done; a mix of old and new pages
  // would differ from it.
  EXPECT_EQ(seen, read_entries(path_)) << "the reader sees the commit whole";
  EXPECT_NE(seen, before);
}

TEST_F(LockTest, WritersExcludeEachOther) {
  open_both();
  ASSERT_EQ(a_.leave_read_state(), 0);
  ASSERT_EQ(a_.read_header(), 0);
  std::atomic<int> pauses{0};
  b_.set_lock_pause([&](std::chrono::milliseconds wait) {
    ++pauses;
    std::this_thread::sleep_for(wait);
  });
  auto second = std::async(std::launch::async, [&] {
    // EXPECT rather than ASSERT, since a fatal assertion returns void and this lambda returns the
    // answer of read_header.
    EXPECT_EQ(b_.leave_read_state(), 0);
    return b_.read_header();
  });
  for (int i = 0; i < 2000 && pauses == 0; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_GT(pauses.load(), 0);
  EXPECT_EQ(second.wait_for(0s), std::future_status::timeout);
  // Ending the access frees the writer byte, which lets b_ finish its header read.
  ASSERT_EQ(a_.end_access(), 0);
  ASSERT_EQ(second.wait_for(kLimit), std::future_status::ready);
  EXPECT_EQ(second.get(), 0);
}

// Only shared and deny-write openers take the commit region; a file opened
// deny all or deny read has nobody to keep out.
TEST_F(LockTest, TheCommitRegionIsTakenInSharedAndDenyWriteModesOnly) {
  struct Case {
    const char* what;
    int mode;
    bool held;
  };
  const std::vector<Case> cases{
      {"deny none", kShared, true},
      {"deny write", kDenyWrite, true},
      {"deny all", open_mode::kReadWrite | open_mode::kDenyAll, false},
      {"deny read", open_mode::kReadWrite | open_mode::kDenyRead, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TableFile file;
    ASSERT_EQ(file.open(path_, c.mode), 0);
    platform::FilePort other;  // another handle, outside the share modes
    ASSERT_FALSE(other.open(path_, platform::FileAccess::kRead, platform::FileDisposition::kOpenExisting));
    // The answer is 0 in every mode, even where no lock is taken, so only commit_lock_held and the
    // probe below tell the modes apart.
    EXPECT_EQ(file.commit_lock(true), 0);
    EXPECT_EQ(file.commit_lock_held(), c.held);
    // One byte inside the 1023-byte commit region, at 0x80000000 + 500; a region lock that covers
    // every slot must refuse it.
    const LockRange slot = lock_range(LockKind::kReaderSlot, 0, 500);
    // The result converts to true on an error, so true means the shared attempt was refused. kTry
    // makes it answer at once instead of waiting for a lock this same thread holds.
    EXPECT_EQ(static_cast<bool>(other.lock(slot.offset, slot.length, platform::LockMode::kShared, platform::LockWait::kTry)),
              c.held)
        << "while held, every slot is taken";
    (void)other.unlock(slot.offset, slot.length);
    // Releasing also answers 0 in the modes that never took the region.
    EXPECT_EQ(file.commit_lock(false), 0);
    EXPECT_FALSE(file.commit_lock_held());
  }
}

}  // namespace
}  // namespace brenvik::table
