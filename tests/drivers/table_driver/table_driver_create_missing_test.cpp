// OPEN with the create-when-missing bit: two openers that both found a file
// missing end with one file that keeps what either added.

#include <cstring>
#include <filesystem>

#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

constexpr std::int32_t kCreateMissing = kReadWriteDenyNone | runtime::kOpenCreateWhenMissing;
constexpr std::size_t kAutoInc = 4;

class CreateWhenMissing : public TableDriverTest {
 protected:
  void add(DriverFile& f, std::int32_t id) {
    f.instance().clear_record();
    std::memcpy(f.instance().record().data() + kAutoInc, &id, 4);
    runtime::file_add(f.fcb());
    ASSERT_EQ(error_code(), 0) << "adding " << id;
  }
};

TEST_F(CreateWhenMissing, MissingFileIsCreatedAndAnExistingOneKeepsItsRecords) {
  auto first = employee("EMP");
  auto second = employee("EMP");
  // Both see the file missing.
  runtime::file_open(first->fcb(), kReadWriteDenyNone);
  EXPECT_EQ(error_code(), runtime::kFileNotFound);
  runtime::file_open(second->fcb(), kReadWriteDenyNone);
  EXPECT_EQ(error_code(), runtime::kFileNotFound);
  clear_error();

  runtime::file_open(first->fcb(), kCreateMissing);
  ASSERT_EQ(error_code(), 0);
  for (std::int32_t id = 1; id <= 20; ++id) add(*first, id);

  // The late one opens what is there, while the first holds it and after it let go.
  runtime::file_open(second->fcb(), kCreateMissing);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records(second->fcb()), 20);
  runtime::file_close(second->fcb());
  runtime::file_close(first->fcb());
  runtime::file_open(second->fcb(), kCreateMissing);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records(second->fcb()), 20);
  runtime::file_close(second->fcb());
  first.reset();
  second.reset();
  expect_sound_table_files();
}

TEST_F(CreateWhenMissing, NeedsTheCreateAttribute) {
  auto f = employee("EMP");
  f->fcb().attributes &= static_cast<std::uint8_t>(~runtime::kFileCreate);
  runtime::file_open(f->fcb(), kCreateMissing);
  EXPECT_EQ(error_code(), runtime::kNoCreateAttribute);
  EXPECT_FALSE(std::filesystem::exists(file("EMP.BQT")));
}

}  // namespace
}  // namespace brenvik::table_driver::testing
