// A disk that fills up while the window is written back: the failure is
// answered, nothing already on disk is lost, and the unwritten bytes stay in
// the window for another try. The full disk is a file-size limit on this
// process (with SIGXFSZ ignored the write fails with EFBIG), or /dev/full.

#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "drivers/flatfile/flat_file_buffer.h"
#include "flat_file_fixture.h"

namespace brenvik::flatfile::testing {
namespace {

constexpr int kDiskFull = 112;
constexpr rlim_t kLimit = 100;

class FullDiskTest : public FlatFileTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_limit_), 0);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_NE(old_handler_, SIG_ERR);
  }
  void TearDown() override {
    lift_limit();
    ::signal(SIGXFSZ, old_handler_);
  }
  void impose_limit() {
    rlimit limit = saved_limit_;
    limit.rlim_cur = kLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  void lift_limit() { ::setrlimit(RLIMIT_FSIZE, &saved_limit_); }

  // 60 bytes on disk, then 60 more written into the window at the end.
  void fill_window() {
    open_with(first_, 128, kBufferedMode);
    ASSERT_EQ(buffer_.seek(60), 0);
    ASSERT_EQ(buffer_.write(second_), 60);
    impose_limit();
  }
  Bytes all() const {
    Bytes both = first_;
    both.insert(both.end(), second_.begin(), second_.end());
    return both;
  }

  const Bytes first_ = pattern(60, 1);
  const Bytes second_ = pattern(60, 2);
  rlimit saved_limit_{};
  sighandler_t old_handler_ = SIG_DFL;
};

TEST_F(FullDiskTest, FlushAnswersTheErrorAndKeepsTheWindow) {
  fill_window();
  EXPECT_EQ(buffer_.flush(), kDiskFull);
  EXPECT_EQ(buffer_.last_error(), kDiskFull);
  EXPECT_TRUE(buffer_.dirty());
  EXPECT_EQ(buffer_.window_fill(), 60u);
  EXPECT_EQ(buffer_.position(), 120u);
  // What was on disk before is still there, in full.
  EXPECT_EQ(slice(read_file(path()), 0, 60), first_);

  lift_limit();
  EXPECT_EQ(buffer_.flush(), 0);
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_EQ(read_file(path()), all());
}

// Every path that must write the window first gives up and says why,
// leaving the unwritten bytes where they were.
TEST_F(FullDiskTest, OperationsThatFlushFirstStopOnTheError) {
  struct Case {
    const char* name;
    std::function<bool(FlatFileBuffer&)> fails;  // true when the operation reported the failure
  };
  const std::vector<Case> cases = {
      {"SeekOutOfTheWindow", [](FlatFileBuffer& b) { return b.seek(500) == kDiskFull; }},
      {"MapElsewhere", [](FlatFileBuffer& b) { return !b.map_window(300, 10) && b.last_error() == kDiskFull; }},
      {"WriteThatDoesNotFit",
       [](FlatFileBuffer& b) { return b.write(pattern(100)) == -1 && b.last_error() == kDiskFull; }},
      {"ShrinkTheBuffer",
       [](FlatFileBuffer& b) {
         const std::byte* before = b.buffer();
         return b.set_buffer(kBufferedMode, nullptr, 64) == before && b.last_error() == kDiskFull &&
                b.capacity() == 128;
       }},
      {"GoDirect", [](FlatFileBuffer& b) { return b.set_buffer(kDirectMode, nullptr, 128) && b.buffered(); }},
      {"ReleaseTheBuffer",
       [](FlatFileBuffer& b) { return b.set_buffer(kBufferedMode, nullptr, 0) != nullptr && b.buffered(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill_window();
    EXPECT_TRUE(c.fails(buffer_));
    EXPECT_TRUE(buffer_.dirty());
    EXPECT_EQ(buffer_.position(), 120u);
    lift_limit();
    EXPECT_EQ(buffer_.flush(), 0);
    EXPECT_EQ(read_file(path()), all());
    buffer_.destroy();
  }
}

// Close never flushes, but it does not drop unwritten bytes silently.
TEST_F(FullDiskTest, CloseAfterAFailedFlushAnswersTheError) {
  fill_window();
  ASSERT_EQ(buffer_.flush(), kDiskFull);
  EXPECT_EQ(buffer_.close(), kDiskFull);
  EXPECT_FALSE(buffer_.is_open());
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_EQ(slice(read_file(path()), 0, 60), first_);
}

TEST_F(FlatFileTest, CloseWithUnwrittenBytesNeverTriedAnswersFive) {
  open_with(pattern(10), 64, kBufferedMode);
  ASSERT_EQ(buffer_.write(text("lost")), 4);
  EXPECT_EQ(buffer_.close(), 5);
}

TEST_F(FullDiskTest, DirectWriteAnswersTheError) {
  open_with(first_, 128, kDirectMode);
  ASSERT_EQ(buffer_.seek(60), 0);
  impose_limit();
  EXPECT_EQ(buffer_.write(second_), -1);
  EXPECT_EQ(buffer_.last_error(), kDiskFull);
  EXPECT_EQ(slice(read_file(path()), 0, 60), first_);
}

TEST_F(FullDiskTest, TruncateStopsWhenTheBytesBeforeTheCutCannotBeWritten) {
  fill_window();
  EXPECT_EQ(buffer_.truncate_at(110), kDiskFull);
  EXPECT_TRUE(buffer_.dirty());
  lift_limit();
  ASSERT_EQ(buffer_.truncate_at(110), 0);
  EXPECT_EQ(read_file(path()), slice(all(), 0, 110));
}

TEST(FlatFileDeviceFull, FlushToDevFullAnswersDiskFull) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FlatFileBuffer buffer;
  ASSERT_EQ(buffer.open("/dev/full", kReadWriteDenyNone), 0);
  ASSERT_NE(buffer.set_buffer(kBufferedMode, nullptr, 64), nullptr);
  ASSERT_EQ(buffer.write(text("record")), 6);
  EXPECT_EQ(buffer.flush(), kDiskFull);
  EXPECT_TRUE(buffer.dirty());
  EXPECT_EQ(buffer.close(), kDiskFull);
}

}  // namespace
}  // namespace brenvik::flatfile::testing
