// GETSTATE and RESTORESTATE on lines of different lengths: the sequence and
// the current line come back exactly, since positions are byte offsets.

#include "text_file_fixture.h"

namespace brenvik::text::testing {
namespace {

using namespace runtime;

constexpr std::int32_t kGetState = 98;
constexpr std::int32_t kRestoreState = 99;
constexpr std::int32_t kFreeState = 102;

TEST_F(TextDriverTest, RestoreReturnsToTheLine) {
  write_text(file("states.txt"), "a\r\nbbbb\r\ncc\r\n");
  TextFile f(file("states.txt"), 6);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  file_next(f.fcb());
  ASSERT_EQ(f.line(), padded("bbbb", 6));
  const std::int32_t handle = call(f.fcb(), kGetState, {0});
  ASSERT_NE(handle, 0);
  file_next(f.fcb());
  EXPECT_EQ(f.line(), padded("cc", 6));
  call(f.fcb(), kRestoreState, {handle, 1});
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(f.line(), padded("bbbb", 6));
  EXPECT_EQ(file_pointer(f.fcb()), 4);
  file_next(f.fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(f.line(), padded("cc", 6));
  call(f.fcb(), kFreeState, {handle});
}

}  // namespace
}  // namespace brenvik::text::testing
