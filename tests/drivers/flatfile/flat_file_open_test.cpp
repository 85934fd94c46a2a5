// Opening and creating flat files, the numbers their failures answer, the
// share modes between two openers, and byte-range locks.

#include <filesystem>

#include <ostream>

#include "drivers/flatfile/flat_file_buffer.h"
#include "drivers/flatfile/flat_file_open_mode.h"
#include "flat_file_fixture.h"

namespace brenvik::flatfile::testing {
namespace {

// One call of open() and its outcome. `answer` is both the return value and last_error(), with 0
// for success.
struct OpenCase {
  const char* name;
  std::string file;  // relative to the test folder; "" for the empty name
  int mode;
  int answer;
  // GoogleTest prints a failing parameter through this operator; without it the report would fall
  // back to the raw bytes of the struct.
  friend std::ostream& operator<<(std::ostream& out, const OpenCase& c) { return out << c.name; }
};

class OpenAnswerTest : public FlatFileTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenAnswerTest, AnswersTheDriverNumber) {
  const OpenCase& c = GetParam();
  // "data" serves both as a file to open and, in "data/data", as a path component that is not a
  // folder. "nothing" and "nowhere" are not created, so they stay missing.
  write_file(path(), pattern(10));
  std::filesystem::create_directory(dir_.file("folder"));
  // The empty name has to reach open() as it is; joined to the test folder it would no longer be
  // empty.
  const std::string name = c.file.empty() ? std::string() : dir_.file(c.file);
  EXPECT_EQ(buffer_.open(name, c.mode), c.answer);
  EXPECT_EQ(buffer_.last_error(), c.answer);
  EXPECT_EQ(buffer_.is_open(), c.answer == 0);
  // The mode is kept even when the open fails, so open_mode() alone does not tell whether a file
  // is open.
  EXPECT_EQ(buffer_.open_mode(), c.mode);
}

// A missing last component answers 2, while a missing or non-folder component before it answers 3.
// The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Opens, OpenAnswerTest,
    ::testing::Values(OpenCase{"Existing", "data", kReadWriteDenyNone, 0},
                      OpenCase{"ReadOnly", "data", open_mode::kReadOnly, 0},
                      OpenCase{"WriteOnlyIsReadWrite", "data", open_mode::kWriteOnly | open_mode::kDenyAll, 0},
                      OpenCase{"Missing", "nothing", kReadWriteDenyNone, 2},
                      OpenCase{"MissingFolder", "nowhere/data", kReadWriteDenyNone, 3},
                      OpenCase{"PathThroughAFile", "data/data", kReadWriteDenyNone, 3},
                      OpenCase{"Folder", "folder", open_mode::kReadOnly, 5},
                      OpenCase{"EmptyName", "", kReadWriteDenyNone, 45},
                      OpenCase{"NameTooLong", std::string(300, 'n'), kReadWriteDenyNone, 45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatFileTest, NameWithANulIsRefused) {
  EXPECT_EQ(buffer_.open(path() + std::string(1, '\0') + "x", kReadWriteDenyNone), 45);
  // The explicit length 3 keeps the NUL and the b. Built from the literal alone, the string would
  // end after the a and be an ordinary name.
  EXPECT_EQ(buffer_.create(std::string("a\0b", 3), 0), 45);
}

struct ShareCase {
  const char* name;
  int first;
  int second;
  int answer;
  friend std::ostream& operator<<(std::ostream& out, const ShareCase& c) { return out << c.name; }
};

class ShareTest : public FlatFileTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareTest, SecondOpenerMeetsTheFirstOnesShareMode) {
  const ShareCase& c = GetParam();
  write_file(path(), pattern(10));
  ASSERT_EQ(buffer_.open(path(), c.first), 0);
  // The first opener stays open while this separate buffer tries the same file, so share modes
  // must hold between two handles of one process too.
  FlatFileBuffer second;
  EXPECT_EQ(second.open(path(), c.second), c.answer);
}

// The refusals answer 5, the same number as opening a folder. A sharing value of 0x70 is treated
// as deny-all, so even a read-only second opener is turned away.
INSTANTIATE_TEST_SUITE_P(
    Shares, ShareTest,
    ::testing::Values(
        ShareCase{"DenyNoneBoth", kReadWriteDenyNone, kReadWriteDenyNone, 0},
        ShareCase{"SharingZeroIsDenyNone", open_mode::kReadWrite, open_mode::kReadWrite, 0},
        ShareCase{"DenyWriteRefusesWriter", kReadWriteDenyWrite, kReadWriteDenyNone, 5},
        ShareCase{"DenyWriteAdmitsReader", open_mode::kReadOnly | open_mode::kDenyWrite,
                  open_mode::kReadOnly | open_mode::kDenyNone, 0},
        ShareCase{"DenyAllRefusesReader", open_mode::kReadWrite | open_mode::kDenyAll, open_mode::kReadOnly, 5},
        ShareCase{"UnknownSharingDeniesAll", open_mode::kReadWrite | 0x70, open_mode::kReadOnly, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatFileTest, CreateEmptiesAndLeavesTheFileClosed) {
  write_file(path(), pattern(10));
  EXPECT_EQ(buffer_.create(path(), 0), 0);
  EXPECT_FALSE(buffer_.is_open());
  EXPECT_TRUE(std::filesystem::exists(path()));
  EXPECT_EQ(std::filesystem::file_size(path()), 0u);
  EXPECT_EQ(buffer_.create(dir_.file("new"), 0), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.file("new")));
  // A missing parent folder answers 3, as it does for open(); create() does not make folders.
  EXPECT_EQ(buffer_.create(dir_.file("nowhere/new"), 0), 3);
}

// Creating over a file someone holds deny-write must not empty it.
TEST_F(FlatFileTest, CreateRefusedWhileAnotherDeniesWriters) {
  const Bytes contents = pattern(10);
  write_file(path(), contents);
  FlatFileBuffer holder;
  ASSERT_EQ(holder.open(path(), kReadWriteDenyWrite), 0);
  EXPECT_EQ(buffer_.create(path(), 0), 5);
  // The number alone would not be enough: a create that truncated first and checked sharing
  // afterwards could also answer 5, with the ten bytes already gone.
  EXPECT_EQ(read_file(path()), contents);
}

TEST_F(FlatFileTest, LocksConflictBetweenTwoOpeners) {
  write_file(path(), pattern(10));
  FlatFileBuffer other;
  ASSERT_EQ(buffer_.open(path(), kReadWriteDenyNone), 0);
  ASSERT_EQ(other.open(path(), kReadWriteDenyNone), 0);
  ASSERT_EQ(buffer_.lock_range(0, 1), 0);
  EXPECT_EQ(other.lock_range(0, 1), 33);
  EXPECT_EQ(other.last_error(), 33);
  EXPECT_EQ(other.lock_range(1, 1), 0);  // the next byte is free
  EXPECT_EQ(buffer_.unlock_range(0, 1), 0);
  EXPECT_EQ(other.lock_range(0, 1), 0);
  // A range of no bytes is refused with 87 instead of counting as a lock that covers nothing.
  EXPECT_EQ(buffer_.lock_range(0, 0), 87);
  // At this point the other opener holds bytes 0 and 1, and neither has been unlocked, so the lock
  // below succeeds only if close() releases them.
  EXPECT_EQ(other.close(), 0);
  EXPECT_EQ(buffer_.lock_range(0, 1), 0);  // closing drops the other's locks
}

TEST_F(FlatFileTest, CloseWithoutHandleDoesNothing) {
  EXPECT_EQ(buffer_.close(), 0);
  write_file(path(), pattern(10));
  ASSERT_EQ(buffer_.open(path(), kReadWriteDenyNone), 0);
  EXPECT_EQ(buffer_.close(), 0);
  EXPECT_FALSE(buffer_.is_open());
}

}  // namespace
}  // namespace brenvik::flatfile::testing
