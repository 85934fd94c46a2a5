// The flat-file driver core without a driver in front: opening with the
// buffer mode each sharing mode gets, lock levels between two opens, the
// write path on a file that another opener appends to, and file names.

#include <string>
#include <vector>

#include "drivers/flatfile/flat_file_lock.h"
#include "drivers/flatfile/flat_file_name.h"
#include "drivers/flatfile/flat_file_open.h"
#include "drivers/flatfile/flat_file_write.h"
#include "flat_file_fixture.h"
#include "runtime/error_codes.h"

namespace brenvik::flatfile::testing {
namespace {

// Keeps every block and record buffer alive until the test ends, since an open state may go on
// using them.
class FlatFileCoreTest : public ::testing::Test {
 protected:
  // A bound control block as the drivers have one, for `name`.
  drivers::DrvFCB& block(const std::string& name, std::uint32_t record_length) {
    // Each block is allocated on its own, so a reference returned earlier stays valid when a later
    // call makes the vector grow.
    auto& b = blocks_.emplace_back(std::make_unique<drivers::DrvFCB>());
    b->file_name = dir_.file(name);
    b->record_length = record_length;
    records_.emplace_back(record_length, 0);
    // The pointer is to the inner vector's storage, which stays in place when records_ grows and
    // moves its elements.
    b->record = records_.back().data();
    return *b;
  }

  brenvik::testing::TempDir dir_;
  std::vector<std::unique_ptr<drivers::DrvFCB>> blocks_;
  std::vector<std::vector<std::uint8_t>> records_;
};

TEST_F(FlatFileCoreTest, SharingDecidesTheBufferAndTheFlags) {
  struct Case {
    int mode;
    bool quick_scan;
    bool shared_write;
    bool read_only;
    std::uint32_t buffer;
  };
  // Deny none (0x4_) is a shared write with 512 bytes and no quick scan. The modes 0x12, 0x22 and
  // 0x32 get quick scan and 1024 bytes. 0x02 is neither shared nor buffered. Read-only follows the
  // low digit: 0x40 has it, 0x42 does not.
  const std::vector<Case> cases = {
      {0x40, false, true, true, 512},   {0x42, false, true, false, 512}, {0x22, true, false, false, 1024},
      {0x12, true, false, false, 1024}, {0x32, true, false, false, 1024}, {0x02, false, false, false, 512},
  };
  write_file(dir_.file("modes"), pattern(100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    drivers::DrvFCB& b = block("modes", 10);
    FlatFileDriverState state;
    ASSERT_EQ(open_flat_file(b, state, c.mode), 0);
    EXPECT_EQ(state.has(driver_flag::kQuickScan), c.quick_scan);
    EXPECT_EQ(state.flat_file->buffered(), c.quick_scan);
    EXPECT_EQ(state.has(driver_flag::kSharedWrite), c.shared_write);
    EXPECT_EQ(state.has(driver_flag::kReadOnly), c.read_only);
    EXPECT_EQ(state.buffer_size, c.buffer);
    EXPECT_EQ(state.file_length, 100u);
    // Closing inside the loop matters, as the next mode may deny what this open still holds.
    EXPECT_EQ(close_flat_file(state), 0);
    EXPECT_FALSE(state.flat_file);
  }
}

// Two records of 5000 bytes need 10000, more than the 1024 that small records get in the same
// mode, so the record size decides here.
TEST_F(FlatFileCoreTest, LargeRecordsGetTwoRecordsOfBuffer) {
  write_file(dir_.file("large"), pattern(10));
  drivers::DrvFCB& b = block("large", 5000);
  FlatFileDriverState state;
  ASSERT_EQ(open_flat_file(b, state, 0x22), 0);
  EXPECT_EQ(state.buffer_size, 10000u);
  EXPECT_EQ(state.flat_file->capacity(), 10000u);
}

// Both opens are in one process and still exclude each other, so the lock belongs to the open and
// not to the process. Levels are counted per state: two locks need two unlocks.
TEST_F(FlatFileCoreTest, LockLevelsNestAndConflictBetweenOpens) {
  write_file(dir_.file("lock"), pattern(10));
  FlatFileDriverState a, b;
  ASSERT_EQ(open_flat_file(block("lock", 10), a, 0x42), 0);
  ASSERT_EQ(open_flat_file(block("lock", 10), b, 0x42), 0);
  ASSERT_EQ(lock_file(a), 0);
  ASSERT_EQ(try_lock_level(a), 0);
  EXPECT_EQ(a.lock_count, 2);
  int failures = 0;
  // With a wait of 0 seconds there is one attempt. The callback is told the code once, and the
  // same code is returned.
  EXPECT_EQ(lock_file_seconds(b, 0, [&](int code) {
              EXPECT_EQ(code, runtime::kFileAlreadyLocked);
              ++failures;
            }),
            runtime::kFileAlreadyLocked);
  EXPECT_EQ(failures, 1);
  // One level down the byte is still held.
  ASSERT_EQ(unlock_file(a), 0);
  EXPECT_EQ(try_lock_level(b), runtime::kFileAlreadyLocked);
  ASSERT_EQ(unlock_file(a), 0);
  EXPECT_EQ(a.lock_count, 0);
  EXPECT_EQ(try_lock_level(b), 0);
  // A shared write needs a level of its own and cannot have it now.
  const Bytes record = text("0123456789");
  // The write fails because b holds the lock at this point; once b lets go, the same call
  // succeeds.
  EXPECT_EQ(write_at(a, 0, record), runtime::kAccessDenied);
  EXPECT_EQ(unlock_file(b), 0);
  EXPECT_EQ(write_at(a, 0, record), 0);
  // The write gave back the level it took for itself.
  EXPECT_EQ(a.lock_count, 0);
  // Without a file there is nothing to lock.
  FlatFileDriverState closed;
  EXPECT_EQ(lock_file(closed), runtime::kFileNotOpen);
}

// All three writes pass offset 0 and yet land at 0, 4 and 8. The place of an append comes from the
// file's real length at that moment, not from the length the state remembered, or b would
// overwrite "aaaa".
TEST_F(FlatFileCoreTest, SharedAppendsSeeEachOthersRecords) {
  write_file(dir_.file("append"), {});
  FlatFileDriverState a, b;
  ASSERT_EQ(open_flat_file(block("append", 4), a, 0x42), 0);
  ASSERT_EQ(open_flat_file(block("append", 4), b, 0x42), 0);
  ASSERT_EQ(write_at(a, 0, text("aaaa")), 0);
  ASSERT_EQ(write_at(b, 0, text("bbbb")), 0);
  EXPECT_EQ(b.current_offset, 4u);
  ASSERT_EQ(write_at(a, 0, text("cccc")), 0);
  EXPECT_EQ(a.current_offset, 8u);
  // The length kept by a includes the four bytes b added between its two writes.
  EXPECT_EQ(a.file_length, 12u);
  EXPECT_EQ(read_file(dir_.file("append")), text("aaaabbbbcccc"));
}

TEST_F(FlatFileCoreTest, FileNames) {
  struct Case {
    const char* name;
    std::string input;
    int error;
  };
  // The limit is 259 characters with the leading slash counted: 1 + 258 passes, 1 + 259 is
  // refused. The explicit length 3 keeps the zero byte in the string.
  const std::vector<Case> cases = {
      {"empty", "", runtime::kInvalidFilename},
      {"zero byte", std::string("a\0b", 3), runtime::kInvalidFilename},
      {"259 characters", "/" + std::string(258, 'x'), 0},
      {"260 characters", "/" + std::string(259, 'x'), runtime::kInvalidFilename},
      {"no extension added", "/tmp/TERCTTAX", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string full = "unchanged";
    EXPECT_EQ(resolve_file_name(c.input, full), c.error);
    // On failure the output string must stay untouched, so a caller's earlier name survives.
    EXPECT_EQ(full, c.error == 0 ? c.input : "unchanged");
  }
  std::string full;
  // A relative name is joined to the current directory and "sub/.." is folded away.
  ASSERT_EQ(resolve_file_name("sub/../RCSumsT4E", full), 0);
  EXPECT_EQ(full, (std::filesystem::current_path() / "RCSumsT4E").string());
}

}  // namespace
}  // namespace brenvik::flatfile::testing
