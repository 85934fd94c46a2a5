// GETSTATE, RESTORESTATE and FREESTATE: the file comes back to where the
// program was, whatever happened in between.

#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

constexpr std::int32_t kGetState = 98;
constexpr std::int32_t kRestoreState = 99;
constexpr std::int32_t kFreeState = 102;

class SavedStateTest : public BinaryDriverTest {
 protected:
  void SetUp() override { write_bytes(file("states"), {'a', 'a', 'b', 'b', 'c', 'c', 'd', 'd'}); }
  std::string record(BinaryFile& f) { return std::string(f.record().begin(), f.record().end()); }
  std::string next(BinaryFile& f) {
    file_next(f.fcb());
    return error_code() == 0 ? record(f) : std::to_string(error_code());
  }
};

TEST_F(SavedStateTest, RestoreReturnsToTheSequence) {
  BinaryFile f(file("states"), Layout{2, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  EXPECT_EQ(next(f), "aa");
  const std::int32_t handle = call(f.fcb(), kGetState, {0});
  ASSERT_NE(handle, 0);
  EXPECT_EQ(next(f), "bb");
  EXPECT_EQ(next(f), "cc");
  // With the restore-record flag the saved record comes back too.
  call(f.fcb(), kRestoreState, {handle, 1});
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(record(f), "aa");
  EXPECT_EQ(file_pointer(f.fcb()), 1);
  EXPECT_EQ(next(f), "bb");
  // Without it the record buffer stays as the caller left it.
  f.fill('z');
  call(f.fcb(), kRestoreState, {handle, 0});
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(record(f), "zz");
  EXPECT_EQ(next(f), "bb");
  call(f.fcb(), kFreeState, {handle});
  call(f.fcb(), kRestoreState, {handle, 1});
  EXPECT_EQ(error_code(), kInvalidNumberOfParameters);
}

TEST_F(SavedStateTest, RestoreClosesOrReopensAsSaved) {
  BinaryFile f(file("states"), Layout{2, 0});
  const std::int32_t closed = call(f.fcb(), kGetState, {0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  EXPECT_EQ(next(f), "aa");
  ASSERT_EQ(file_lock(f.fcb()), 0);
  const std::int32_t open = call(f.fcb(), kGetState, {0});
  call(f.fcb(), kRestoreState, {closed, 0});
  EXPECT_EQ(error_code(), 0);
  file_records(f.fcb());
  EXPECT_EQ(error_code(), kFileNotOpen);
  // Back to open, locked and positioned after the first record.
  call(f.fcb(), kRestoreState, {open, 0});
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(next(f), "bb");
  BinaryFile other(file("states"), Layout{2, 0});
  ASSERT_EQ(file_open(other.fcb(), kReadWriteDenyNone), 0);
  file_lock(other.fcb(), 0);
  EXPECT_EQ(error_code(), kFileAlreadyLocked);
  // A state belongs to its file.
  call(other.fcb(), kRestoreState, {open, 0});
  EXPECT_EQ(error_code(), kInvalidRecordDeclaration);
  for (std::int32_t handle : {closed, open}) call(f.fcb(), kFreeState, {handle});
}

TEST_F(SavedStateTest, ACurrentRecordThatIsGoneAnswers35) {
  BinaryFile f(file("states"), Layout{2, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_get_pointer(f.fcb(), 7);
  ASSERT_EQ(error_code(), 0);
  const std::int32_t handle = call(f.fcb(), kGetState, {0});
  call(f.fcb(), 55, {5, 0});  // cut the file before it
  ASSERT_EQ(error_code(), 0);
  call(f.fcb(), kRestoreState, {handle, 1});
  EXPECT_EQ(error_code(), kRecordNotFound);
  call(f.fcb(), kFreeState, {handle});
}

}  // namespace
}  // namespace brenvik::binary::testing
