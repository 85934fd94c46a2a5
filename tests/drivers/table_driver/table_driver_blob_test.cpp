// BLOB values on BRISQUET: the BLOB operations and properties, the value
// stored with its record, and CLEAR. A record type of its own: a LONG key
// and one BLOB.

#include <array>
#include <cstring>

#include "dictionary/compiled_description.h"
#include "dictionary/record_declaration.h"
#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

namespace L = dictionary::layouts;

constexpr std::array kFields{L::Long("ID", 0), L::String("NOTE", 4, 8)};
constexpr std::array kKeys{L::key(kFields, "KID", "KId", L::kPrimary, {"ID"})};
constexpr std::array kMemos{dictionary::MemoDecl{"PICTURE", 0, runtime::kMemoBlob}};
constexpr dictionary::RecordLayout kLayout{kFields, kKeys, kMemos, 12};
constexpr dictionary::RecordTypeDecl kDecl{dictionary::RecordType::Employee, "Pictures", "PIC", &kLayout,
                                           dictionary::NameSource::FileChild, {}, dictionary::drivers::kTable,
                                           runtime::kFileCreate};

class BlobFile : public TableDriverTest {
 protected:
  void SetUp() override {
    TableDriverTest::SetUp();
    description_ = dictionary::build_field_description(kLayout, "PIC");
    file_ = std::make_unique<DriverFile>(std::make_unique<dictionary::FileInstance>(kDecl, description_), file("PIC"));
    runtime::file_create(fcb());
    runtime::file_open(fcb(), kReadWriteDenyNone);
    // BLOB_SIZE needs a current record.
    set_id(1);
    runtime::file_add(fcb());
    ASSERT_EQ(error_code(), 0);
  }
  void TearDown() override {
    file_.reset();
    expect_sound_table_files();
  }
  runtime::FileControlBlock& fcb() { return file_->fcb(); }
  runtime::ValueStack& stack() { return runtime::current_thread_context().values(); }

  std::int32_t size() { return call(fcb(), 77, {1}); }
  void take(std::string_view bytes, std::int32_t first, std::int32_t last) {
    stack().push(bytes);
    call(fcb(), 76, {1, first, last});
  }
  std::string yield(std::int32_t first, std::int32_t last) {
    const std::size_t depth = stack().depth();
    call(fcb(), 75, {1, first, last});
    EXPECT_EQ(stack().depth(), depth + 1);
    return stack().pop();
  }
  std::string get_blob_property(const char* property) {
    stack().push(property);
    call(fcb(), 79, {1});
    return stack().pop();
  }
  void set_blob_property(const char* property, std::string_view value) {
    stack().push(property);
    stack().push(value);
    call(fcb(), 78, {1});
  }
  void set_id(std::int32_t id) { std::memcpy(file_->instance().record().data(), &id, 4); }

  std::vector<std::uint8_t> description_;
  std::unique_ptr<DriverFile> file_;
};

TEST_F(BlobFile, TakeGrowsTheValueAndYieldCutsAtItsLength) {
  EXPECT_EQ(size(), 0);
  take("abc", 100, 102);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(size(), 103);
  EXPECT_EQ(yield(0, 99), std::string(100, '\0'));  // the first 100 as they were allocated
  EXPECT_EQ(yield(100, 200), "abc");                // cut at the length
  EXPECT_EQ(yield(103, 110), "");                   // starts at the end
  EXPECT_EQ(yield(200, 210), "");                   // beyond it
  EXPECT_EQ(yield(5, 4), "");                       // b before a
  EXPECT_EQ(get_blob_property("31929"), "103");
  EXPECT_EQ(get_blob_property("31899"), "1");  // touched by the operations
  EXPECT_EQ(get_blob_property("31745"), "BLOB");
}

TEST_F(BlobFile, SizeAndValuePropertiesAndTheLimit) {
  set_blob_property("31744", "hello");
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(yield(0, 100), "hello");
  set_blob_property("31929", "size: 2");  // digits only
  EXPECT_EQ(size(), 2);
  set_blob_property("31929", "671088641");  // one beyond the largest BLOB
  EXPECT_EQ(error_code(), runtime::kUnsupportedFileDriverFunction);
  clear_error();
  EXPECT_EQ(size(), 2);  // unchanged
  // A take that would pass the limit still takes its string off the stack.
  const std::size_t depth = stack().depth();
  take("x", 671088640, 671088640);
  EXPECT_EQ(error_code(), runtime::kUnsupportedFileDriverFunction);
  EXPECT_EQ(stack().depth(), depth);
  clear_error();
  set_blob_property("31929", "0");
  EXPECT_EQ(size(), 0);
}

TEST_F(BlobFile, TheValueIsStoredWithItsRecordAndClearEmptiesIt) {
  set_id(2);
  set_blob_property("31744", std::string(20000, 'Z'));  // more than one chunk
  runtime::file_add(fcb());
  ASSERT_EQ(error_code(), 0);
  runtime::file_clear(fcb());
  EXPECT_EQ(size(), 0);
  set_id(2);
  runtime::file_get_key(fcb(), file_->instance().keys()[0]);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(size(), 20000);
  EXPECT_EQ(yield(19998, 19999), "ZZ");
}

}  // namespace
}  // namespace brenvik::table_driver::testing
