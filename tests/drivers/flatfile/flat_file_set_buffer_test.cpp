// Installing, resizing and releasing the window memory, and switching between
// buffered and direct mode.

#include <memory>

#include <ostream>

#include "drivers/flatfile/flat_file_buffer.h"
#include "flat_file_fixture.h"

namespace brenvik::flatfile::testing {
namespace {

// Five bytes written at 10 and not yet flushed, in a buffered window of 64.
class SetBufferTest : public FlatFileTest {
 protected:
  // Every test starts at position 15 with the file still holding its old 40 bytes.
  void SetUp() override {
    open_with(pattern(40), 64, kBufferedMode);
    ASSERT_EQ(buffer_.seek(10), 0);
    ASSERT_EQ(buffer_.write(text("hello")), 5);
    ASSERT_TRUE(buffer_.dirty());
  }
  // Reads the file past the buffer, so it tells flushed from waiting bytes. The pattern holds 71,
  // 78, 85, 92, 99 at offsets 10 to 14, which is not "hello", so true means that a flush took
  // place.
  bool hello_on_disk() { return slice(read_file(path()), 10, 5) == text("hello"); }
};

// Sizes are compared with the 64 bytes from SetUp(): 128 grows the window, 32 and 16 shrink it.
struct ResizeCase {
  const char* name;
  bool caller_memory;
  std::uint32_t size;
  bool flushes;  // the unwritten bytes reach the file at once
  friend std::ostream& operator<<(std::ostream& out, const ResizeCase& c) { return out << c.name; }
};

class ResizeTest : public SetBufferTest, public ::testing::WithParamInterface<ResizeCase> {};

// Shrinking flushes first; growing carries the unwritten bytes over, and a
// later flush still writes them.
TEST_P(ResizeTest, NeverLosesUnwrittenBytes) {
  const ResizeCase& c = GetParam();
  auto memory = std::make_unique<std::byte[]>(c.size);
  // A null pointer with a nonzero size asks the buffer to allocate the memory itself, and
  // owns_buffer() must then be true.
  std::byte* wanted = c.caller_memory ? memory.get() : nullptr;
  std::byte* installed = buffer_.set_buffer(kBufferedMode, wanted, c.size);
  ASSERT_EQ(buffer_.last_error(), 0);
  ASSERT_NE(installed, nullptr);
  if (c.caller_memory) {
    EXPECT_EQ(installed, memory.get());
  }
  EXPECT_EQ(buffer_.capacity(), c.size);
  EXPECT_EQ(buffer_.owns_buffer(), !c.caller_memory);
  EXPECT_EQ(hello_on_disk(), c.flushes);
  EXPECT_EQ(buffer_.dirty(), !c.flushes);
  // The position must survive either way, whether the window was carried over or written back.
  EXPECT_EQ(buffer_.position(), 15u);
  ASSERT_EQ(buffer_.flush(), 0);
  EXPECT_TRUE(hello_on_disk());
  // Bytes 8 to 16 take in two neighbours on each side of "hello", so a window carried over at the
  // wrong place would show. Nine bytes also fit the smallest capacity, 16.
  EXPECT_EQ(read_at(8, 9), slice(read_file(path()), 8, 9));
  // The buffer has to let go of `memory` here: the fixture outlives this body, and the pointer
  // would dangle once the local is freed.
  buffer_.destroy();  // caller memory is not freed here (ASan would say)
}

INSTANTIATE_TEST_SUITE_P(Resizes, ResizeTest,
                         ::testing::Values(ResizeCase{"OwnedGrow", false, 128, false},
                                           ResizeCase{"OwnedShrink", false, 32, true},
                                           ResizeCase{"CallerGrow", true, 128, false},
                                           ResizeCase{"CallerShrink", true, 16, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetBufferTest, SameMemoryAgainOnlyChangesTheSize) {
  auto memory = std::make_unique<std::byte[]>(100);
  ASSERT_EQ(buffer_.set_buffer(kBufferedMode, memory.get(), 100), memory.get());
  memory[70] = std::byte{'M'};  // past the window's bytes
  // Going from 100 to 80 is a shrink even with the same pointer, so it flushes; that is why the
  // buffer is clean below. Index 70 lies within both sizes, so clearing or refilling the whole
  // memory would overwrite the M.
  ASSERT_EQ(buffer_.set_buffer(kBufferedMode, memory.get(), 80), memory.get());
  EXPECT_EQ(memory[70], std::byte{'M'});
  EXPECT_EQ(buffer_.capacity(), 80u);
  EXPECT_EQ(buffer_.last_error(), 0);
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_TRUE(hello_on_disk());
}

// Arguments to set_buffer() that must change nothing, not even flush.
struct KeepCase {
  const char* name;
  int mode;
  bool memory;
  std::uint32_t size;
  friend std::ostream& operator<<(std::ostream& out, const KeepCase& c) { return out << c.name; }
};

class KeepBufferTest : public SetBufferTest, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepBufferTest, LeavesTheBufferAlone) {
  const KeepCase& c = GetParam();
  const std::byte* before = buffer_.buffer();
  std::byte other[8];
  // The answer is the buffer already installed, so a non-null result does not prove that the
  // request was carried out.
  EXPECT_EQ(buffer_.set_buffer(c.mode, c.memory ? other : nullptr, c.size), before);
  EXPECT_EQ(buffer_.capacity(), 64u);
  EXPECT_TRUE(buffer_.buffered());
  EXPECT_TRUE(buffer_.dirty());
  EXPECT_FALSE(hello_on_disk());
}

// Size 0 is ignored when memory comes with it; with a null pointer it releases the buffer, as the
// next test shows. Mode 2 leaves buffered mode on.
INSTANTIATE_TEST_SUITE_P(Keeps, KeepBufferTest,
                         ::testing::Values(KeepCase{"MemoryWithSizeZero", kBufferedMode, true, 0},
                                           KeepCase{"SameSizeNoMemory", kBufferedMode, false, 64},
                                           KeepCase{"OtherModeValueKeepsMode", 2, false, 64}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetBufferTest, ReleaseFlushesAndGoesDirect) {
  // Null is the successful answer here, since no buffer remains; a release stopped by a failed
  // flush returns non-null. Hence the separate look at last_error().
  EXPECT_EQ(buffer_.set_buffer(kBufferedMode, nullptr, 0), nullptr);
  EXPECT_EQ(buffer_.last_error(), 0);
  EXPECT_TRUE(hello_on_disk());
  EXPECT_FALSE(buffer_.buffered());
  EXPECT_EQ(buffer_.capacity(), 0u);
  EXPECT_EQ(buffer_.position(), 15u);
}

// Leaving buffered mode writes the window and carries the position over, so
// the invariant "dirty only when buffered" holds.
TEST_F(SetBufferTest, GoingDirectFlushesAndKeepsThePosition) {
  // The size stays 64, so the mode is the only thing that changes.
  ASSERT_NE(buffer_.set_buffer(kDirectMode, nullptr, 64), nullptr);
  EXPECT_FALSE(buffer_.buffered());
  EXPECT_FALSE(buffer_.dirty());
  EXPECT_TRUE(hello_on_disk());
  // In direct mode the byte goes to offset 15 in the file at once, so "hello!" is complete without
  // another flush.
  ASSERT_EQ(buffer_.write(text("!")), 1);
  EXPECT_EQ(slice(read_file(path()), 10, 6), text("hello!"));
}

TEST_F(FlatFileTest, ResetClearsEverything) {
  open_with(pattern(40), 64, kBufferedMode);
  // Seeking to 100, outside the window, moves the window start and leaves a reload pending, so the
  // checks below see reset() clear them and not just their initial values.
  ASSERT_EQ(buffer_.seek(100), 0);
  buffer_.reset();
  EXPECT_FALSE(buffer_.is_open());
  EXPECT_EQ(buffer_.buffer(), nullptr);
  EXPECT_EQ(buffer_.capacity(), 0u);
  EXPECT_EQ(buffer_.window_start(), 0u);
  EXPECT_EQ(buffer_.open_mode(), 0);
  EXPECT_FALSE(buffer_.buffered() || buffer_.dirty() || buffer_.owns_buffer() || buffer_.reload_pending());
}

}  // namespace
}  // namespace brenvik::flatfile::testing
