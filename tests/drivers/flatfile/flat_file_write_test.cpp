// Writing through the window: appends after reading, what a flush writes and
// leaves, cutting the file, and the file length the buffer reports.

#include <ostream>

#include "drivers/flatfile/flat_file_buffer.h"
#include "flat_file_fixture.h"
#include "platform/file_port.h"

namespace brenvik::flatfile::testing {
namespace {

struct AppendCase {
  const char* name;
  std::size_t record;
  std::uint32_t capacity;
  std::size_t records;
  friend std::ostream& operator<<(std::ostream& out, const AppendCase& c) { return out << c.name; }
};

class ReadThenAppendTest : public FlatFileTest, public ::testing::WithParamInterface<AppendCase> {};

// A driver reading record after record with quick scan, then adding one at
// the end: the file must grow by exactly that record, whatever the window
// held from the reads.
TEST_P(ReadThenAppendTest, FileGrowsByExactlyOneRecord) {
  const AppendCase& c = GetParam();
  const Bytes contents = pattern(c.record * c.records);
  open_with(contents, c.capacity, kBufferedMode);
  for (std::size_t i = 0; i < c.records; ++i) ASSERT_EQ(read_at(i * c.record, c.record), slice(contents, i * c.record, c.record));
  // The last window the reads loaded reaches the end of the file.
  ASSERT_GT(buffer_.window_start(), 0u);
  ASSERT_EQ(buffer_.window_start() + buffer_.window_fill(), contents.size());

  const std::int64_t length = buffer_.length();
  ASSERT_EQ(length, static_cast<std::int64_t>(contents.size()));
  const Bytes added = pattern(c.record, 99);
  ASSERT_EQ(buffer_.seek(static_cast<std::uint64_t>(length)), 0);
  ASSERT_EQ(buffer_.write(added), static_cast<std::int64_t>(c.record));
  ASSERT_EQ(buffer_.flush(), 0);

  Bytes expected = contents;
  expected.insert(expected.end(), added.begin(), added.end());
  EXPECT_EQ(read_file(path()), expected);
  EXPECT_EQ(buffer_.length(), static_cast<std::int64_t>(expected.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Appends, ReadThenAppendTest,
    ::testing::Values(AppendCase{"FileIsExactlyThreeWindows", 100, 200, 6},
                      AppendCase{"RecordFillsWindowExactly", 128, 128, 3},
                      AppendCase{"WindowEndsMidRecord", 100, 256, 8},
                      AppendCase{"LastWindowPartlyFull", 432, 1024, 6},
                      AppendCase{"ManySmallRecords", 10, 64, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatFileTest, WriteAfterFlushContinuesAtTheSamePosition) {
  open_with(pattern(40), 64, kBufferedMode);
  ASSERT_EQ(buffer_.seek(10), 0);
  ASSERT_EQ(buffer_.write(text("abc")), 3);
  ASSERT_EQ(buffer_.flush(), 0);
  EXPECT_EQ(buffer_.window_fill(), 0u);
  EXPECT_EQ(buffer_.position(), 13u);
  ASSERT_EQ(buffer_.write(text("def")), 3);
  ASSERT_EQ(buffer_.flush(), 0);
  EXPECT_EQ(slice(read_file(path()), 10, 6), text("abcdef"));
  EXPECT_EQ(read_file(path()).size(), 40u);
}

// A flush writes the bytes written, not the window: a byte the window only
// read, changed on disk meanwhile, must survive.
TEST_F(FlatFileTest, FlushWritesOnlyTheWrittenBytes) {
  const Bytes contents = pattern(100);
  open_with(contents, 128, kBufferedMode);
  ASSERT_EQ(read_at(0, 10), slice(contents, 0, 10));
  {
    platform::FilePort other;
    ASSERT_FALSE(other.open(path(), platform::FileAccess::kReadWrite, platform::FileDisposition::kOpenExisting));
    ASSERT_FALSE(other.write_at(80, text("OTHER")).error);
  }
  ASSERT_EQ(buffer_.seek(20), 0);
  ASSERT_EQ(buffer_.write(text("one")), 3);
  ASSERT_EQ(buffer_.seek(40), 0);
  ASSERT_EQ(buffer_.write(text("two")), 3);
  ASSERT_EQ(buffer_.flush(), 0);
  Bytes expected = contents;
  const Bytes one = text("one"), two = text("two"), other = text("OTHER");
  std::copy(one.begin(), one.end(), expected.begin() + 20);
  std::copy(two.begin(), two.end(), expected.begin() + 40);
  std::copy(other.begin(), other.end(), expected.begin() + 80);
  EXPECT_EQ(read_file(path()), expected);
}

// A write that does not fit into the rest of the window writes the window
// back and starts a new one at the position.
TEST_F(FlatFileTest, WriteThatDoesNotFitStartsANewWindow) {
  open_with({}, 16, kBufferedMode);
  const Bytes first = pattern(10, 1), second = pattern(10, 2);
  ASSERT_EQ(buffer_.write(first), 10);
  EXPECT_TRUE(read_file(path()).empty());
  ASSERT_EQ(buffer_.write(second), 10);
  EXPECT_EQ(read_file(path()), first);
  EXPECT_EQ(buffer_.window_start(), 10u);
  EXPECT_EQ(buffer_.window_offset(), 10u);
  ASSERT_EQ(buffer_.flush(), 0);
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(read_file(path()), both);

  EXPECT_EQ(buffer_.write(pattern(17)), -1);
  EXPECT_EQ(buffer_.last_error(), 87);
  EXPECT_FALSE(buffer_.dirty());
}

TEST_F(FlatFileTest, ReadsSeeBytesStillInTheWindow) {
  const Bytes contents = pattern(50);
  open_with(contents, 64, kBufferedMode);
  ASSERT_EQ(buffer_.seek(50), 0);
  ASSERT_EQ(buffer_.write(text("tail")), 4);
  EXPECT_EQ(read_at(48, 6), (Bytes{contents[48], contents[49], std::byte{'t'}, std::byte{'a'}, std::byte{'i'},
                                   std::byte{'l'}}));
}

TEST_F(FlatFileTest, LengthDoesNotCountBytesWaitingInTheWindow) {
  open_with(pattern(30), 64, kBufferedMode);
  ASSERT_EQ(buffer_.seek(30), 0);
  ASSERT_EQ(buffer_.write(pattern(12)), 12);
  EXPECT_EQ(buffer_.length(), 30);
  EXPECT_EQ(buffer_.position(), 42u);
  ASSERT_EQ(buffer_.flush(), 0);
  EXPECT_EQ(buffer_.length(), 42);
  EXPECT_EQ(buffer_.position(), 42u);
  FlatFileBuffer closed;
  EXPECT_EQ(closed.length(), 0);
}

struct CutCase {
  const char* name;
  int mode;
  std::uint64_t written_at;  // where 20 bytes are written before the cut
  std::uint64_t cut;
  std::size_t kept_of_written;  // how many of those reach the file
  friend std::ostream& operator<<(std::ostream& out, const CutCase& c) { return out << c.name; }
};

class TruncateTest : public FlatFileTest, public ::testing::WithParamInterface<CutCase> {};

// Cutting drops what lies past the cut, also bytes still in the window, and
// keeps everything before it, also bytes still in the window.
TEST_P(TruncateTest, KeepsWhatLiesBeforeTheCut) {
  const CutCase& c = GetParam();
  const Bytes contents = pattern(100);
  open_with(contents, 64, c.mode);
  const Bytes written = pattern(20, 5);
  ASSERT_EQ(buffer_.seek(c.written_at), 0);
  ASSERT_EQ(buffer_.write(written), 20);
  ASSERT_EQ(buffer_.truncate_at(c.cut), 0);
  EXPECT_EQ(buffer_.position(), c.cut);
  ASSERT_EQ(buffer_.flush(), 0);  // nothing of the dropped bytes may follow

  Bytes expected = slice(contents, 0, c.cut);
  for (std::size_t i = 0; i < c.kept_of_written; ++i) expected[c.written_at + i] = written[i];
  EXPECT_EQ(read_file(path()), expected);
  EXPECT_EQ(buffer_.length(), static_cast<std::int64_t>(c.cut));
  if (c.mode == kBufferedMode) {
    EXPECT_TRUE(buffer_.reload_pending());
  }
  const std::size_t back = std::min<std::size_t>(c.cut, 64);
  EXPECT_EQ(read_at(0, back), slice(expected, 0, back));
  EXPECT_EQ(read_at(c.cut, 10), Bytes{});
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, TruncateTest,
    ::testing::Values(CutCase{"BufferedCutBeforeWrittenBytes", kBufferedMode, 50, 40, 0},
                      CutCase{"BufferedCutThroughWrittenBytes", kBufferedMode, 50, 60, 10},
                      CutCase{"BufferedCutAfterWrittenBytes", kBufferedMode, 50, 80, 20},
                      CutCase{"BufferedCutToEmpty", kBufferedMode, 0, 0, 0},
                      CutCase{"DirectCutThroughWrittenBytes", kDirectMode, 50, 60, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatFileTest, DirectWritesGoStraightToTheFile) {
  open_with(pattern(10), 64, kDirectMode);
  ASSERT_EQ(buffer_.seek(10), 0);
  ASSERT_EQ(buffer_.write(text("now")), 3);
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_EQ(buffer_.length(), 13);
  EXPECT_EQ(slice(read_file(path()), 10, 3), text("now"));
}

TEST_F(FlatFileTest, CommitReachesTheDiskAndNeedsAHandle) {
  open_with(pattern(10), 64, kBufferedMode);
  EXPECT_EQ(buffer_.commit(), 0);
  buffer_.destroy();
  EXPECT_EQ(buffer_.commit(), 6);
}

}  // namespace
}  // namespace brenvik::flatfile::testing
