// Key values field by field, null OPT keys, the record-number slot of key
// entries, counts and build markers, text conversion of OEM records, and
// APPEND's deferred keys.

#include <gtest/gtest.h>

#include <cstring>

#include "drivers/table/records/key_value.h"
#include "drivers/table/records/record_counts.h"
#include "drivers/table/records/record_text.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

using runtime::TypeCode;

// CSTRING(6), PSTRING(6), USHORT, DATE, SHORT, SREAL, each an OPT key of its
// own, and one key of SHORT then a descending CSTRING.
std::unique_ptr<drivers::testing::TestFile> typed_declaration() {
  using drivers::testing::field;
  using drivers::testing::fixed;
  using drivers::testing::text;
  auto file = std::make_unique<drivers::testing::TestFile>(std::vector<drivers::testing::Entry>{
      field(text(TypeCode::CString, 6, "V:C")), field(text(TypeCode::PString, 6, "V:P")),
      field(fixed(TypeCode::UShort, "V:U")), field(fixed(TypeCode::Date, "V:D")), field(fixed(TypeCode::Short, "V:S")),
      field(fixed(TypeCode::SReal, "V:F"))});
  for (std::int32_t f = 1; f <= 6; ++f) file->add_key({"V:K" + std::to_string(f), {f}, runtime::kKeyOpt | runtime::kKeyDup});
  file->add_key({"V:MIXED", {5, -1}, 0});
  return file;
}

class TypedKeys : public ::testing::Test {
 protected:
  TypedKeys() : user_(typed_declaration()) {
    // A state that is not attached to a file still builds key values.
  }
  std::uint8_t* at(int field) { return user_.block().record + user_.block().fields[field - 1].offset; }
  ByteView record() { return ByteView(user_.block().record, user_.block().record_length); }
  Bytes value(std::size_t key) { return build_key_value(user_.state(), user_.key(key), record()); }
  Bytes weighed(Bytes plain) {
    runtime::to_collation_order(runtime::default_collating_sequence(), false, plain);
    return plain;
  }
  void clear() { std::memset(user_.block().record, 0, user_.block().record_length); }
  testing_support::TableUser user_;
};

TEST_F(TypedKeys, EachTypeEncodesToSortableBytes) {
  clear();
  std::memcpy(at(1), "ab\0xyz", 6);
  std::memcpy(at(2), "\x02" "abQQQ", 6);
  const std::uint16_t u = 0x1234;
  std::memcpy(at(3), &u, 2);
  const std::int32_t d = 0x00010203;
  std::memcpy(at(4), &d, 4);
  const std::int16_t s = -1;
  std::memcpy(at(5), &s, 2);
  const float f = -1.0f;  // BF 80 00 00: negative, so complemented
  std::memcpy(at(6), &f, 4);

  EXPECT_EQ(value(0), weighed(Bytes{'a', 'b', 0, 0, 0, 0}));
  EXPECT_EQ(value(1), weighed(Bytes{'a', 'b', 0, 0, 0, 0}));
  EXPECT_EQ(value(2), (Bytes{0x12, 0x34}));
  EXPECT_EQ(value(3), (Bytes{0x00, 0x01, 0x02, 0x03}));
  EXPECT_EQ(value(4), (Bytes{0x7F, 0xFF}));
  EXPECT_EQ(value(5), (Bytes{0x40, 0x7F, 0xFF, 0xFF}));
  // SHORT, then the CSTRING complemented.
  Bytes mixed{0x7F, 0xFF};
  for (std::uint8_t b : weighed(Bytes{'a', 'b', 0, 0, 0, 0})) mixed.push_back(static_cast<std::uint8_t>(~b));
  EXPECT_EQ(value(6), mixed);
  EXPECT_EQ(key_value_length(user_.key(6)), 8u);
}

TEST_F(TypedKeys, OptKeyIsNullWhenItsFieldsAreEmpty) {
  struct Case {
    std::size_t key;
    std::function<void(std::uint8_t*)> fill;  // into the field
    bool null;
  };
  const Case cases[] = {
      {0, [](std::uint8_t* p) { p[0] = 0; p[1] = 'x'; }, true},  // CSTRING: first byte zero
      {0, [](std::uint8_t* p) { p[0] = ' '; }, false},
      {1, [](std::uint8_t* p) { p[0] = 0; p[1] = 'x'; }, true},  // PSTRING: length zero
      {1, [](std::uint8_t* p) { p[0] = 1; }, false},
      {2, [](std::uint8_t*) {}, true},                           // numbers: all zero
      {2, [](std::uint8_t* p) { p[1] = 1; }, false},
      {5, [](std::uint8_t* p) { p[3] = 0x80; }, false},          // -0.0 is not all zero
  };
  for (const Case& c : cases) {
    clear();
    c.fill(at(static_cast<int>(c.key) + 1));
    EXPECT_EQ(is_null_key(user_.key(c.key), record()), c.null) << "key " << c.key;
  }
  clear();
  EXPECT_FALSE(is_null_key(user_.key(6), record()));  // not OPT
}

TEST_F(TypedKeys, RecordTooShortForAFieldIsAFault) {
  clear();
  try {
    build_key_value(user_.state(), user_.key(5), record().first(record().size() - 1));
    ADD_FAILURE() << "no fault";
  } catch (const EngineFault& fault) {
    EXPECT_EQ(fault.status(), status::kFieldOutsideRecord);
  }
}

TEST_F(TypedKeys, KeyEntriesCarryTheRecordNumberLast) {
  clear();
  user_.state().table = 7;
  PageEntry dup = make_key_entry(user_.state(), user_.key(2), record(), 0x01020304);
  EXPECT_EQ(dup.key_length(), dup.total_length());  // the number is part of a DUP key
  EXPECT_EQ(entry_record_number(dup), 0x01020304u);
  PageEntry unique = make_key_entry(user_.state(), user_.key(6), std::nullopt, 9);
  EXPECT_EQ(unique.data().size(), 4u);  // a unique key's number is its data
  EXPECT_EQ(Bytes(unique.key().begin() + 5, unique.key().end()), Bytes(8, 0));  // no image: zero value
  set_entry_record_number(unique, 0xA0B0C0D0);
  EXPECT_EQ(entry_record_number(unique), 0xA0B0C0D0u);
  EXPECT_EQ(unique.key_length(), 5u + 8u);
}

TEST(RecordCounts, AdjustAndBuildMarkers) {
  brenvik::testing::TempDir dir;
  TableFile file;
  ASSERT_EQ(file.open(dir.file("COUNTS.BQT"), open_mode::kCreate | testing_support::kReadWriteShared), 0);
  ASSERT_EQ(file.leave_read_state(), 0);
  BTree tree(file);
  EXPECT_EQ(adjust_count(tree, 5, 1, 1, true), 0u);  // missing: nothing
  EXPECT_FALSE(has_count_entry(tree, 5, 1));
  ASSERT_TRUE(add_count_entry(tree, 5, 1));
  EXPECT_EQ(adjust_count(tree, 5, 1, 3, true), 3u);
  EXPECT_EQ(adjust_count(tree, 5, 1, 1, false), 2u);
  EXPECT_THROW(adjust_count(tree, 5, 1, 3, false), EngineFault);
  EXPECT_EQ(count_entries(tree, 5, 1), 2u);

  struct Step {
    std::uint32_t r;
    bool lower;
    std::uint32_t answer;
  };
  // 0 is "complete", above every record number.
  const Step steps[] = {{0, true, 0}, {50, true, 50}, {80, true, 50}, {20, true, 20}, {0, true, 20},
                        {99, false, 99}, {0, false, 0}};
  for (const Step& s : steps) EXPECT_EQ(set_build_marker(tree, 5, 1, s.r, s.lower), s.answer) << s.r;
  EXPECT_EQ(set_build_marker(tree, 5, 2, 30, true), 30u);  // made when missing
  EXPECT_EQ(count_entries(tree, 5, 2), 0u);
  file.abandon_changes();
  EXPECT_EQ(file.close(), 0);
}

TEST(RecordText, OemConversionCoversEachTextFieldsOwnBytes) {
  testing_support::TableUser user(std::make_unique<drivers::testing::TestFile>(std::vector<drivers::testing::Entry>{
      drivers::testing::field(drivers::testing::text(TypeCode::CString, 4, "T:C")),
      drivers::testing::field(drivers::testing::text(TypeCode::PString, 4, "T:P")),
      drivers::testing::field(drivers::testing::text(TypeCode::String, 2, "T:S")),
      drivers::testing::field(drivers::testing::fixed(TypeCode::Short, "T:N"))}));
  Bytes image{0xE9, 0, 0xE9, 0xE9,   // CSTRING: up to its terminator
              1, 0xE9, 0xE9, 0xE9,   // PSTRING: one counted byte
              0xE9, 0xE9,            // STRING: all of it
              0xE9, 0xE9};           // SHORT: never
  ASSERT_EQ(image.size(), user.block().record_length);
  convert_record_text(user.block(), image, true, true);
  EXPECT_EQ(image, (Bytes{0x82, 0, 0xE9, 0xE9, 1, 0x82, 0xE9, 0xE9, 0x82, 0x82, 0xE9, 0xE9}));
  convert_record_text(user.block(), image, false, true);
  EXPECT_EQ(image, (Bytes{0xE9, 0, 0xE9, 0xE9, 1, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9, 0xE9}));
  convert_record_text(user.block(), image, true, false);  // not an OEM table: nothing
  EXPECT_EQ(image[0], 0xE9);
  EXPECT_THROW(convert_record_text(user.block(), std::span<std::uint8_t>(image).first(9), true, true), EngineFault);
}

// APPEND leaves the keys to a later build: their markers fall to the first
// appended record and their entries do not change.
class Appending : public testing_support::RecordsFixture {};

TEST_F(Appending, DefersEveryKey) {
  user_.fill(1, "added");
  ASSERT_EQ(user_.add(), 0);
  user_.fill(2, "appended");
  ASSERT_EQ(add_record(user_.block(), true), 0);
  const std::uint32_t first_appended = user_.state().current_record;
  user_.fill(3, "appended");
  ASSERT_EQ(add_record(user_.block(), true), 0);
  ASSERT_EQ(after_operation(user_.block(), 4), 0);
  EXPECT_EQ(user_.records(), 3u);
  for (std::size_t k = 0; k < user_.block().keys.size(); ++k) {
    EXPECT_EQ(user_.key_count(k), 1u) << k;
    ASSERT_EQ(file_->leave_read_state(), 0);
    EXPECT_EQ(set_build_marker(user_.state().tree(), table_, static_cast<std::uint8_t>(k), 0, true), first_appended);
    ASSERT_EQ(file_->enter_read_state(), 0);
  }
  EXPECT_EQ(ids_in_key_order(testing_support::keys::kById), (std::vector<std::int32_t>{1}));
}

}  // namespace
}  // namespace brenvik::table
