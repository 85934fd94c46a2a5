// Reading through the window: sequential reads that cross window boundaries,
// the map primitive at the end of the file, and reloads that happen when (and
// only when) the window cannot serve.

#include <memory>

#include <ostream>

#include "drivers/flatfile/flat_file_buffer.h"
#include "flat_file_fixture.h"
#include "platform/file_port.h"

namespace brenvik::flatfile::testing {
namespace {

struct SequentialCase {
  const char* name;
  std::size_t file_size;
  std::uint32_t capacity;
  std::size_t chunk;
  int mode;
  friend std::ostream& operator<<(std::ostream& out, const SequentialCase& c) { return out << c.name; }
};

class SequentialReadTest : public FlatFileTest, public ::testing::WithParamInterface<SequentialCase> {};

// Reading the file in chunks, one after another, must give back the file,
// with the last chunk short when the file ends inside it.
TEST_P(SequentialReadTest, GivesBackTheFileAcrossWindows) {
  const SequentialCase& c = GetParam();
  const Bytes contents = pattern(c.file_size);
  open_with(contents, c.capacity, c.mode);
  Bytes got;
  for (;;) {
    Bytes chunk(c.chunk);
    const std::int64_t n = buffer_.read(chunk);
    ASSERT_GE(n, 0) << "error " << buffer_.last_error();
    if (n == 0) break;
    ASSERT_LE(static_cast<std::size_t>(n), c.chunk);
    if (static_cast<std::size_t>(n) < c.chunk) {
      EXPECT_EQ(got.size() + n, c.file_size) << "short read before the end";
    }
    got.insert(got.end(), chunk.begin(), chunk.begin() + n);
    ASSERT_LE(got.size(), c.file_size);
  }
  EXPECT_EQ(got, contents);
  EXPECT_EQ(buffer_.position(), c.file_size);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, SequentialReadTest,
    ::testing::Values(SequentialCase{"ChunkDividesWindow", 1000, 100, 25, kBufferedMode},
                      SequentialCase{"ChunkStraddlesWindows", 1000, 100, 30, kBufferedMode},
                      SequentialCase{"ChunkIsTheWindow", 1000, 100, 100, kBufferedMode},
                      SequentialCase{"FileEndsMidChunk", 1003, 128, 40, kBufferedMode},
                      SequentialCase{"FileSmallerThanWindow", 17, 512, 10, kBufferedMode},
                      SequentialCase{"EmptyFile", 0, 64, 8, kBufferedMode},
                      SequentialCase{"DirectMode", 1003, 128, 40, kDirectMode}),
    [](const auto& info) { return std::string(info.param.name); });

// A window that a load left full has no room for the end mark; writing it
// would land past a caller's buffer of exactly that size (ASan reports it).
TEST_F(FlatFileTest, FullWindowGetsNoEndMark) {
  const Bytes contents = pattern(64);
  write_file(path(), contents);
  ASSERT_EQ(buffer_.open(path(), kReadWriteDenyWrite), 0);
  auto memory = std::make_unique<std::byte[]>(64);
  ASSERT_EQ(buffer_.set_buffer(kBufferedMode, memory.get(), 64), memory.get());
  const auto window = buffer_.map_window(0, 64);
  ASSERT_TRUE(window);
  EXPECT_EQ(Bytes(window->begin(), window->end()), contents);
  buffer_.destroy();  // never frees the caller's memory
}

struct MapCase {
  const char* name;
  std::size_t file_size;
  std::uint64_t offset;
  std::uint32_t count;
  std::size_t valid;  // bytes the answer must hold
  friend std::ostream& operator<<(std::ostream& out, const MapCase& c) { return out << c.name; }
};

class MapWindowTest : public FlatFileTest, public ::testing::WithParamInterface<MapCase> {};

// The answer holds exactly the valid bytes from the offset, and a window
// left short is followed by the end mark, so a scanner bounded by either
// never reads what the file does not hold.
TEST_P(MapWindowTest, AnswersOnlyValidBytes) {
  const MapCase& c = GetParam();
  const Bytes contents = pattern(c.file_size);
  for (int mode : {kBufferedMode, kDirectMode}) {
    SCOPED_TRACE(mode);
    open_with(contents, 256, mode);
    const auto window = buffer_.map_window(c.offset, c.count);
    ASSERT_TRUE(window) << "error " << buffer_.last_error();
    EXPECT_EQ(buffer_.last_error(), 0);
    ASSERT_EQ(window->size(), c.valid);
    EXPECT_EQ(Bytes(window->begin(), window->end()), slice(contents, c.offset, c.valid));
    if (buffer_.window_fill() < buffer_.capacity()) {
      EXPECT_EQ(buffer_.buffer()[buffer_.window_fill()], kEndOfFileMark);
    }
    buffer_.destroy();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MapWindowTest,
    ::testing::Values(MapCase{"InsideTheFile", 1000, 100, 50, 256},
                      MapCase{"FileEndsMidRecord", 130, 100, 50, 30},
                      MapCase{"ExactEndOfFile", 130, 130, 50, 0},
                      MapCase{"PastTheEnd", 130, 500, 10, 0},
                      MapCase{"EmptyFile", 0, 0, 10, 0},
                      MapCase{"WholeCapacity", 1000, 0, 256, 256}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlatFileTest, MapAtTheEndGivesAnEmptyWindowThatStartsWithTheEndMark) {
  open_with(pattern(40), 64, kBufferedMode);
  const auto window = buffer_.map_window(40, 20);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->empty());
  EXPECT_EQ(buffer_.window_fill(), 0u);
  EXPECT_EQ(buffer_.window_start(), 40u);
  EXPECT_EQ(buffer_.buffer()[0], kEndOfFileMark);
}

// No buffer, or a count above the capacity, is the caller's mistake, not the
// system's: none, with last_error 0, and the window keeps what it had.
TEST_F(FlatFileTest, MapLargerThanTheBufferAnswersNoneWithoutSystemError) {
  open_with(pattern(300), 64, kBufferedMode);
  ASSERT_TRUE(buffer_.map_window(0, 10));
  EXPECT_FALSE(buffer_.map_window(0, 65));
  EXPECT_EQ(buffer_.last_error(), 0);
  Bytes big(65);
  EXPECT_EQ(buffer_.read(big), -1);
  EXPECT_EQ(buffer_.last_error(), 0);

  FlatFileBuffer unbuffered;
  ASSERT_EQ(unbuffered.open(path(), open_mode::kReadOnly), 0);
  EXPECT_FALSE(unbuffered.map_window(0, 1));
  EXPECT_EQ(unbuffered.last_error(), 0);
}

// Another handle changes the file behind the buffer: what the buffer then
// reads tells whether it went to the file or served its window.
class ChangedBehindTest : public FlatFileTest {
 protected:
  void change_file(std::uint64_t offset, const Bytes& bytes) {
    platform::FilePort other;
    ASSERT_FALSE(other.open(path(), platform::FileAccess::kReadWrite, platform::FileDisposition::kOpenExisting));
    ASSERT_FALSE(other.write_at(offset, bytes).error);
  }
};

TEST_F(ChangedBehindTest, BufferedReadsInsideTheWindowDoNotGoToTheFile) {
  const Bytes contents = pattern(500);
  open_with(contents, 128, kBufferedMode);
  ASSERT_EQ(read_at(0, 10), slice(contents, 0, 10));
  change_file(20, text("CHANGED"));
  EXPECT_EQ(read_at(20, 7), slice(contents, 20, 7));
}

TEST_F(ChangedBehindTest, DirectMapRereadsEveryTime) {
  const Bytes contents = pattern(500);
  open_with(contents, 128, kDirectMode);
  ASSERT_TRUE(buffer_.map_window(0, 10));
  change_file(20, text("CHANGED"));
  const auto window = buffer_.map_window(20, 7);
  ASSERT_TRUE(window);
  EXPECT_EQ(Bytes(window->begin(), window->begin() + 7), text("CHANGED"));
}

// A seek past the window reads nothing; the read after it loads from the
// new position, so it sees a change made between the two.
TEST_F(ChangedBehindTest, SeekPastTheWindowReadsOnlyOnTheNextRead) {
  const Bytes contents = pattern(500);
  open_with(contents, 128, kBufferedMode);
  ASSERT_EQ(read_at(0, 10), slice(contents, 0, 10));
  ASSERT_EQ(buffer_.seek(300), 0);
  EXPECT_TRUE(buffer_.reload_pending());
  EXPECT_EQ(buffer_.window_start(), 300u);
  change_file(300, text("LATER"));
  Bytes got(5);
  ASSERT_EQ(buffer_.read(got), 5);
  EXPECT_EQ(got, text("LATER"));
  EXPECT_FALSE(buffer_.reload_pending());
}

TEST_F(ChangedBehindTest, SeekToTheWindowEndStaysInside) {
  const Bytes contents = pattern(100);
  open_with(contents, 128, kBufferedMode);
  ASSERT_EQ(read_at(0, 10), slice(contents, 0, 10));
  ASSERT_EQ(buffer_.window_fill(), 100u);
  ASSERT_EQ(buffer_.seek(100), 0);
  EXPECT_FALSE(buffer_.reload_pending());
  EXPECT_EQ(buffer_.window_start(), 0u);
  EXPECT_EQ(buffer_.window_offset(), 100u);
  ASSERT_EQ(buffer_.seek(101), 0);
  EXPECT_TRUE(buffer_.reload_pending());
}

// Switching to buffered mode after direct writes must not serve a window
// loaded before them.
TEST_F(FlatFileTest, EnteringBufferedModeForgetsTheWindow) {
  const Bytes contents = pattern(200);
  open_with(contents, 64, kDirectMode);
  ASSERT_TRUE(buffer_.map_window(0, 10));
  ASSERT_EQ(buffer_.seek(5), 0);
  ASSERT_EQ(buffer_.write(text("XY")), 2);
  buffer_.set_buffer(kBufferedMode, nullptr, 64);
  EXPECT_EQ(buffer_.position(), 7u);
  EXPECT_EQ(read_at(4, 4), (Bytes{contents[4], std::byte{'X'}, std::byte{'Y'}, contents[7]}));
}

}  // namespace
}  // namespace brenvik::flatfile::testing
