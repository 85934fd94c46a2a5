// BRISQUET on enciphered Employee files: the file's owner enciphers it with
// the built-in cipher, any cipher setting of the driver string with the
// derived-key one; a wrong owner answers 36 without changing the file; a
// cipher that cannot be made answers 90 with its number and text as the file
// error, and never shows the owner.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

constexpr std::size_t kAutoInc = 4;
constexpr std::size_t kName01 = 65;

std::string raw_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EncipheredEmployee : public TableDriverTest {
 protected:
  void TearDown() override { expect_sound_table_files(); }

  // A fresh instance of the file with this owner and driver string.
  std::unique_ptr<DriverFile> with(const char* owner, const char* driver_string = nullptr) {
    auto f = employee("EMP.BQT");
    f->fcb().owner = owner;
    f->fcb().owner_length = owner != nullptr ? runtime::kZeroTerminated : 0;
    if (driver_string != nullptr) {
      f->fcb().driver_string = driver_string;
      f->fcb().driver_string_length = runtime::kZeroTerminated;
    }
    return f;
  }
  void add(DriverFile& f, std::int32_t id, std::string_view name) {
    f.instance().clear_record();
    std::memcpy(f.instance().record().data() + kAutoInc, &id, 4);
    std::memcpy(f.instance().record().data() + kName01, name.data(), name.size());
    runtime::file_add(f.fcb());
    ASSERT_EQ(error_code(), 0) << "adding " << id;
  }
  int count_records(DriverFile& f) {
    runtime::file_set(f.fcb());
    int n = 0;
    while (runtime::file_next(f.fcb()), error_code() == 0) ++n;
    clear_error();
    return n;
  }
  std::string path_ = file("EMP.BQT");
};

TEST_F(EncipheredEmployee, TheOwnerReadsWhatNoOtherOwnerOpens) {
  struct Setting {
    const char* name;
    const char* driver_string;
    bool derived;
  };
  for (const Setting& s : {Setting{"built-in", nullptr, false}, Setting{"derived", "/KeyAlgorithm=26625", true}}) {
    SCOPED_TRACE(s.name);
    std::filesystem::remove(path_);
    {
      auto f = with("Tr0ub4dor", s.driver_string);
      runtime::file_create(f->fcb());
      ASSERT_EQ(error_code(), 0);
      runtime::file_open(f->fcb(), kReadWriteDenyNone);
      ASSERT_EQ(error_code(), 0);
      for (std::int32_t id = 1; id <= 30; ++id) add(*f, id, "Marguerite Lachapelle");
      runtime::file_close(f->fcb());
      ASSERT_EQ(error_code(), 0);
    }
    const std::string before = raw_bytes(path_);
    EXPECT_EQ(before.find("Lachapelle"), std::string::npos);
    EXPECT_EQ(before.find("bRsQ"), std::string::npos);
    for (const char* other : {"tr0ub4dor", "Tr0ub4do", static_cast<const char*>(nullptr)}) {
      auto f = with(other, s.driver_string);
      runtime::file_open(f->fcb(), kReadWriteDenyNone);
      EXPECT_EQ(error_code(), runtime::kInvalidDataFile) << (other != nullptr ? other : "no owner");
      clear_error();
    }
    EXPECT_EQ(raw_bytes(path_), before);
    auto f = with("Tr0ub4dor", s.driver_string);
    runtime::file_open(f->fcb(), kReadOnlyDenyNone);
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(count_records(*f), 30);
    runtime::file_close(f->fcb());
    enciphered_with(path_, "Tr0ub4dor", s.derived);
  }
}

TEST_F(EncipheredEmployee, ACipherThatWouldGrowAUnitIsRefusedOnlyWhenForced) {
  {
    auto f = with("Tr0ub4dor", "/KeyAlgorithm=26115 /ForceKey=TRUE");  // 3DES
    runtime::file_create(f->fcb());
    EXPECT_EQ(error_code(), runtime::kFileSystemError);
    const runtime::ErrorState& errors = runtime::current_thread_context().errors();
    EXPECT_EQ(errors.file_error_code(), "5207");
    EXPECT_EQ(errors.file_error_text(), "Encryption Algorithm Unusable");
    EXPECT_EQ(errors.file_error_text().find("Tr0ub4dor"), std::string::npos);
    clear_error();
  }
  EXPECT_TRUE(!std::filesystem::exists(path_) || std::filesystem::file_size(path_) == 0);
  {
    // Without ForceKey the best stream cipher (RC4) takes its place.
    auto f = with("Tr0ub4dor", "/KeyAlgorithm=26115");
    runtime::file_create(f->fcb());
    ASSERT_EQ(error_code(), 0);
    runtime::file_open(f->fcb(), kReadWriteDenyNone);
    ASSERT_EQ(error_code(), 0);
    add(*f, 1, "Rene Dufresne");
    runtime::file_close(f->fcb());
  }
  auto f = with("Tr0ub4dor", "/KeyAlgorithm=26625");  // the file reads as RC4
  runtime::file_open(f->fcb(), kReadOnlyDenyNone);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(count_records(*f), 1);
  runtime::file_close(f->fcb());
  enciphered_with(path_, "Tr0ub4dor", true);
}

}  // namespace
}  // namespace brenvik::table_driver::testing
