/*
 * Checks what a file instance sets up from its declaration: the control block, the file name, the
 * cleared record buffer and the memo descriptors. Two helpers write and read a record by walking
 * the description that the control block points to. With them, an image filled through one
 * declaration is read through its siblings, which must find the same values at the same places.
 * Each instance has a buffer of its own, while the description is shared by all instances of a
 * type.
 */
#include "dictionary/file_instance.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dictionary/compiled_description.h"
#include "runtime/packed_decimal.h"
#include "runtime/record_field.h"

namespace brenvik::dictionary {
namespace {

using namespace runtime;

TEST(FileInstance, ControlBlockDescribesTheDeclaration) {
  for (const RecordTypeDecl& d : kRecordTypes) {
    SCOPED_TRACE(std::string(d.name));
    auto file = make_file_instance(d.type);
    const FileControlBlock& fcb = file->control_block();
    EXPECT_EQ(fcb.block_size, 0x4Cu);
    EXPECT_EQ(fcb.driver_entry, nullptr);
    EXPECT_EQ(fcb.first_call_hook, nullptr);
    EXPECT_EQ(fcb.driver_block, nullptr);
    // The block points at the instance's buffer and at the shared description instead of holding
    // copies, so addresses are compared here, not contents.
    EXPECT_EQ(fcb.record, file->record().data());
    EXPECT_EQ(fcb.record_length, d.layout->record_length);
    EXPECT_EQ(file->record().size(), d.layout->record_length);
    EXPECT_EQ(fcb.field_description.data(), field_description(d.type).data());
    EXPECT_EQ(fcb.key_count, d.layout->keys.size());
    // Holds as long as no type in kRecordTypes declares memos; one that did would fail here. Memos
    // are tested at the end with a declaration made for it.
    EXPECT_EQ(fcb.memo_count, 0);
    EXPECT_EQ(fcb.memos, nullptr);
    EXPECT_EQ(fcb.attributes, d.attributes);
    EXPECT_EQ(fcb.flags, 0);
    EXPECT_EQ(fcb.driver_string, nullptr);
    EXPECT_EQ(fcb.owner, nullptr);
    EXPECT_EQ(fcb.transaction_registration, nullptr);
    EXPECT_EQ(fcb.runtime_word, 0u);
    EXPECT_EQ(fcb.dictionary_file, nullptr);
  }
}

TEST(FileInstance, FixedNamesAreSetAndNameVariablesWaitForTheOpen) {
  auto users = make_file_instance(RecordType::Users);
  EXPECT_EQ(make_cstring(users->control_block().file_name, users->control_block().file_name_length), "USERS");

  auto payer = make_file_instance(RecordType::Payer);
  auto payer2 = make_file_instance(RecordType::Payer2);
  EXPECT_FALSE(payer->has_file_name());
  // A name that was never set comes back as no value at all, which is not the same as an empty
  // name.
  EXPECT_EQ(make_cstring(payer->control_block().file_name, payer->control_block().file_name_length), std::nullopt);

  // Each open reads the global anew, so two declarations on one variable may
  // name two files.
  payer->set_file_name("/data/2015/T4EP150.BQT");
  payer2->set_file_name("/data/copy/T4EP150.BQT");
  EXPECT_EQ(make_cstring(payer->control_block().file_name, payer->control_block().file_name_length),
            "/data/2015/T4EP150.BQT");
  EXPECT_EQ(make_cstring(payer2->control_block().file_name, payer2->control_block().file_name_length),
            "/data/copy/T4EP150.BQT");
  // The trailing blanks are dropped, while the path before them stays as given.
  payer->set_file_name("/other/T4EP150.BQT   ");  // as a blank-padded global holds it
  EXPECT_EQ(payer->file_name(), "/other/T4EP150.BQT");
  // The length 3 is given because the text would otherwise end at the zero byte. A refused name
  // must leave the earlier one in place, which the next line checks.
  EXPECT_THROW(payer->set_file_name(std::string("A\0B", 3)), std::invalid_argument);
  EXPECT_EQ(payer->file_name(), "/other/T4EP150.BQT");
}

// A fresh or cleared buffer holds blanks in text fields and zero elsewhere.
TEST(FileInstance, ClearedRecordIsBlankTextAndZeroNumbers) {
  auto file = make_file_instance(RecordType::Payer);
  auto rec = file->record();
  // Run on the fresh buffer and again after clear_record. The view refers to the buffer itself, so
  // it shows the later changes.
  auto expect_cleared = [&] {
    EXPECT_EQ(load_long(rec, 0), 0);                                        // AUTOINC
    // Bytes 13 to 42, the 30 of the field; the end of the range is not included.
    EXPECT_EQ(std::string(rec.begin() + 13, rec.begin() + 43), std::string(30, ' '));  // SLIPNAME_01
    EXPECT_EQ(std::string(rec.begin() + 183, rec.begin() + 438), std::string(255, ' '));  // MEMO
    // Passes only if the seven bytes unpack at all, so blanks or stray bytes would not do for
    // zero.
    EXPECT_EQ(unpack_decimal(rec.subspan(438, 7), 0), Decimal());           // BUSNUMPD7A
    EXPECT_EQ(rec[451], 0);                                                 // LANGUAGEISFRENCH
    EXPECT_EQ(load_long(rec, 545), 0);                                      // PDL_SLIPCOUNTRY
  };
  expect_cleared();
  // This byte is neither a blank nor zero, so a field that clear_record missed would show.
  std::fill(rec.begin(), rec.end(), std::uint8_t{0x7E});
  file->clear_record();
  expect_cleared();
  // The other thread's instance keeps its own buffer.
  auto other = make_file_instance(RecordType::Payer);
  // Written after the second instance was made: a shared buffer would show the 9 there.
  rec[0] = 9;
  EXPECT_EQ(other->record()[0], 0);
}

// Writes a distinct value into every field through one declaration's
// description and reads every field back through another's.
void write_every_field(FileInstance& f) {
  FieldDescriptionReader r(f.control_block().field_description);
  auto rec = f.record();
  for (std::uint32_t n = 1; n <= r.element_count(); ++n) {
    const FieldElement& e = r.element(n);
    // The prefix is cut off because siblings differ in it: "PYR:PDL_SLIPCOUNTRY" and
    // "P140:PDL_SLIPCOUNTRY" both give "PDL_SLIPCOUNTRY".
    const std::string name = e.label.substr(e.label.find(':') + 1);
    switch (e.type) {
      // Field 36 gets 3600108, which needs more than two bytes, so a value stored or read too
      // short is noticed.
      case TypeCode::Long: store_long(rec, e.offset, static_cast<std::int32_t>(n * 100003)); break;
      // Negative, so that the sign has to survive as well.
      case TypeCode::Short: store_short(rec, e.offset, static_cast<std::int16_t>(-static_cast<int>(n))); break;
      case TypeCode::Byte: rec[e.offset] = static_cast<std::uint8_t>(n); break;
      case TypeCode::String: {
        // The field's own name, cut or padded to the exact size: "MEMO" in 255 bytes is followed
        // by 251 blanks.
        std::string text = name.substr(0, e.element_size);
        text.resize(e.element_size, ' ');
        std::copy(text.begin(), text.end(), rec.begin() + e.offset);
        break;
      }
      case TypeCode::Decimal:
        EXPECT_EQ(pack_decimal(Decimal::of(n, e.places), e.places, rec.subspan(e.offset, e.element_size)),
                  PackStatus::ok);
        break;
      // A group shares its bytes with its members, which are written in their own turn; writing it
      // too would spoil or repeat them.
      case TypeCode::Group: continue;
      // A record type that brings in another field type has to be added to this switch and to the
      // one in read_every_field.
      default: ADD_FAILURE() << "unexpected type in " << e.label;
    }
  }
}

std::map<std::string, std::string> read_every_field(const FileInstance& f) {
  FieldDescriptionReader r(f.control_block().field_description);
  std::map<std::string, std::string> values;
  auto rec = f.record();
  for (std::uint32_t n = 1; n <= r.element_count(); ++n) {
    const FieldElement& e = r.element(n);
    const std::string name = e.label.substr(e.label.find(':') + 1);
    std::string v;
    switch (e.type) {
      case TypeCode::Long: v = std::to_string(load_long(rec, e.offset)); break;
      case TypeCode::Short: v = std::to_string(load_short(rec, e.offset)); break;
      case TypeCode::Byte: v = std::to_string(rec[e.offset]); break;
      case TypeCode::String: v.assign(rec.begin() + e.offset, rec.begin() + e.offset + e.element_size); break;
      case TypeCode::Decimal: {
        auto d = unpack_decimal(rec.subspan(e.offset, e.element_size), e.places);
        // A packed number that cannot be read becomes a word in the result, so the comparison
        // fails and shows the field.
        v = d ? d->to_string() : "damaged";
        break;
      }
      // The offset stands in for a value, so a group that lies elsewhere in a sibling makes a
      // difference.
      default: v = "(group at " + std::to_string(e.offset) + ")";
    }
    // The number in the key keeps equal names apart and makes a change in field order show.
    values[std::to_string(n) + " " + name] = v;
  }
  return values;
}

TEST(FileInstance, ImageOfOneDeclarationReadsAlikeThroughItsSiblings) {
  const std::vector<std::vector<RecordType>> families{
      {RecordType::Payer, RecordType::Payer2, RecordType::Payer2014},
      {RecordType::Employee, RecordType::Recipient2, RecordType::Employee2014},
  };
  for (const auto& family : families) {
    auto writer = make_file_instance(family.front());
    write_every_field(*writer);
    const auto written = read_every_field(*writer);
    // The first sibling is the writer's own type, which makes a plain round trip the first case.
    for (RecordType sibling : family) {
      auto reader = make_file_instance(sibling);
      // The whole image is copied byte for byte, so a sibling's record must be at least as long as
      // the writer's.
      std::copy(writer->record().begin(), writer->record().end(), reader->record().begin());
      // Whole maps are compared, so a field that is missing or extra in a sibling fails as well as
      // a wrong value.
      EXPECT_EQ(read_every_field(*reader), written) << record_type(sibling).name;
    }
  }
}

// A declaration of the tools' kind, with memos, gets memo descriptors.
TEST(FileInstance, MemoDescriptorsFollowTheDeclaration) {
  static constexpr std::array kFields{layouts::Long("ID", 0), layouts::String("NAME", 4, 10)};
  static constexpr std::array kKeys{layouts::key(kFields, "KEYID", "KeyId", layouts::kPrimary, {"ID"})};
  static constexpr std::array kMemos{MemoDecl{"NOTES", 500, 0}, MemoDecl{"PHOTO", 0, kMemoBlob | kMemoBinary}};
  // The length is the end of the last field: NAME starts at 4 and has 10 bytes, which makes 14.
  static constexpr RecordLayout kLayout{kFields, kKeys, kMemos, 14};
  static_assert(check_layout(kLayout));
  // The layout is static because a compile-time declaration can hold its address only then. The
  // Users type is borrowed; its own fields play no part here.
  static constexpr RecordTypeDecl kDecl{RecordType::Users, "Test", "TST", &kLayout, NameSource::Fixed, "TEST",
                                        "BRISQUET", kFileThread};
  // The control block keeps pointing at these bytes, so they must live at least as long as the
  // instance.
  static const std::vector<std::uint8_t> description = build_field_description(kLayout, "TST");

  EXPECT_THROW(FileInstance{kDecl}, std::invalid_argument);  // has no shared stream of its own
  FileInstance file(kDecl, description);
  const FileControlBlock& fcb = file.control_block();
  ASSERT_EQ(fcb.memo_count, 2);
  // The declared name "NOTES" gets the record's prefix, as field labels do.
  EXPECT_EQ(make_cstring(fcb.memos[0]->label, fcb.memos[0]->label_length), "TST:NOTES");
  EXPECT_EQ(fcb.memos[0]->size, 500u);
  EXPECT_EQ(fcb.memos[0]->value, nullptr);  // the driver allocates it
  EXPECT_EQ(make_cstring(fcb.memos[1]->label, fcb.memos[1]->label_length), "TST:PHOTO");
  EXPECT_EQ(fcb.memos[1]->flags, kMemoBlob | kMemoBinary);
  EXPECT_EQ(fcb.memos[1]->size, 0u);
  EXPECT_EQ(fcb.field_description.data(), description.data());
  // A fixed name is in place from the start, without a call of set_file_name.
  EXPECT_EQ(make_cstring(fcb.file_name, fcb.file_name_length), "TEST");
}

}  // namespace
}  // namespace brenvik::dictionary
