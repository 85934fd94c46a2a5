/*
 * Checks share modes, by which one opener of a file limits what later openers may do. Setup writes
 * a four-byte file through a handle that is closed again before the test body runs. Tests then
 * pair openers with different access and share modes, and look at both the answer and the file on
 * disk. Claims last as long as the handle, so scopes and explicit closes decide when a conflict
 * ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/file_port.h"
#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::TempDir;

// Short names keep the case table below readable in columns.
constexpr FileAccess R = FileAccess::kRead;
constexpr FileAccess RW = FileAccess::kReadWrite;

class FileShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FilePort seed;
    ASSERT_FALSE(seed.open(path_, RW, FileDisposition::kOpenAlways));
    // Four bytes are enough to tell an untouched file from one that was cut to zero.
    const std::byte data[4] = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
    ASSERT_FALSE(seed.write_at(0, data).error);
  }
  std::uint64_t size_on_disk() {
    // Opened without a share mode, so the probe can look at the file even while another handle
    // denies access.
    FilePort probe;
    std::uint64_t size = 0;
    EXPECT_FALSE(probe.open(path_, R, FileDisposition::kOpenExisting));
    EXPECT_FALSE(probe.size(size));
    return size;
  }
  TempDir tmp_;
  std::string path_ = tmp_.file("shared.bin");
};

TEST_F(FileShareTest, SecondOpenerAgainstTheFirstsShareMode) {
  struct Case {
    FileAccess first_access;
    FileShare first_share;
    FileAccess second_access;
    FileShare second_share;
    bool admitted;
  };
  // The test is symmetric: the second opener is refused if its access is denied by the first, or
  // if its own share mode denies access the first already has. So RW with deny-none against R with
  // deny-write fails, because the first is writing, while RW with deny-write against R with
  // deny-none passes, because the second only reads.
  const std::vector<Case> cases = {
      {RW, FileShare::kDenyNone, RW, FileShare::kDenyNone, true},
      {R, FileShare::kDenyNone, R, FileShare::kDenyNone, true},
      {R, FileShare::kDenyWrite, R, FileShare::kDenyWrite, true},
      {R, FileShare::kDenyWrite, RW, FileShare::kDenyNone, false},   // writing is denied
      {RW, FileShare::kDenyNone, R, FileShare::kDenyWrite, false},   // would deny the first's writing
      {R, FileShare::kDenyNone, R, FileShare::kDenyWrite, true},     // nobody writes yet
      {RW, FileShare::kDenyWrite, R, FileShare::kDenyNone, true},    // reading is shared, and so is writing
      {RW, FileShare::kDenyWrite, R, FileShare::kDenyWrite, false},  // the first writes
      {R, FileShare::kDenyRead, R, FileShare::kDenyNone, false},
      {R, FileShare::kDenyNone, R, FileShare::kDenyRead, false},
      {R, FileShare::kDenyAll, R, FileShare::kDenyNone, false},
      {R, FileShare::kDenyNone, RW, FileShare::kDenyAll, false},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(index++);
    // Both ports live for one pass, so their claims end before the next case opens the file.
    FilePort first;
    ASSERT_FALSE(first.open(path_, c.first_access, FileDisposition::kOpenExisting, c.first_share));
    FilePort second;
    const std::error_code answer = second.open(path_, c.second_access, FileDisposition::kOpenExisting, c.second_share);
    if (c.admitted) {
      EXPECT_FALSE(answer);
      EXPECT_TRUE(second.is_open());
    } else {
      EXPECT_EQ(answer, std::errc::device_or_resource_busy);
      EXPECT_FALSE(second.is_open());
      // The refused attempt left no claim behind, and the first one's close ends its claim.
      ASSERT_FALSE(first.close());
      // Repeats the very same request, so the only thing that changed is the first handle's claim.
      EXPECT_FALSE(second.open(path_, c.second_access, FileDisposition::kOpenExisting, c.second_share));
    }
  }
}

TEST_F(FileShareTest, ARefusedCreateAlwaysCutsNothing) {
  FilePort holder;
  ASSERT_FALSE(holder.open(path_, R, FileDisposition::kOpenExisting, FileShare::kDenyWrite));
  FilePort creator;
  // Create-always must gain its claim before it truncates; cutting the file during the open would
  // destroy data the holder is reading, even though the call then fails.
  EXPECT_EQ(creator.open(path_, RW, FileDisposition::kCreateAlways, FileShare::kDenyNone),
            std::errc::device_or_resource_busy);
  EXPECT_EQ(size_on_disk(), 4u);
  ASSERT_FALSE(holder.close());
  EXPECT_FALSE(creator.open(path_, RW, FileDisposition::kCreateAlways, FileShare::kDenyNone));
  EXPECT_EQ(size_on_disk(), 0u);
}

// Share modes bind only openers that state one. A plain read-write handle neither blocks a
// deny-all opener nor is protected from it.
TEST_F(FileShareTest, OpenersWithoutAShareModeAreNotSeen) {
  FilePort plain;
  ASSERT_FALSE(plain.open(path_, RW, FileDisposition::kOpenExisting));
  FilePort exclusive;
  EXPECT_FALSE(exclusive.open(path_, RW, FileDisposition::kOpenExisting, FileShare::kDenyAll));
}

TEST_F(FileShareTest, RemovalIsRefusedWhileAnotherOpenerHoldsTheFile) {
  {
    FilePort holder;
    // Even deny-none, the most permissive mode, registers the opener and is enough to stop
    // removal. The inner block closes the handle, after which the same call succeeds.
    ASSERT_FALSE(holder.open(path_, R, FileDisposition::kOpenExisting, FileShare::kDenyNone));
    EXPECT_EQ(remove_unless_shared(path_), std::errc::device_or_resource_busy);
    EXPECT_EQ(::access(path_.c_str(), F_OK), 0);
  }
  EXPECT_FALSE(remove_unless_shared(path_));
  EXPECT_NE(::access(path_.c_str(), F_OK), 0);
  // Removing a file that is already gone is reported as an error, not taken as success.
  EXPECT_EQ(remove_unless_shared(path_), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace brenvik::platform
