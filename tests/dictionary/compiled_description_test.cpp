/*
 * Decodes compiled field descriptions with FieldDescriptionReader and compares the result with the
 * declarations. One test walks every field of every record type and follows the nesting of groups
 * with a stack of counts. A second compares chosen fields with literal numbers, which catches a
 * wrong layout that the walk would accept, as the walk takes its expected values from the same
 * layout. The last two cover the sharing of the stream between threads and the refusal of a group
 * whose count does not fit.
 */
#include "dictionary/compiled_description.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace brenvik::dictionary {
namespace {

using runtime::FieldDescriptionReader;

// Every field of every record type reads back from its compiled description
// at the declared offset, with its type, size, places, picture, label and
// group span.
class CompiledDescription : public testing::TestWithParam<RecordType> {};

TEST_P(CompiledDescription, DecodesToTheDeclaredFields) {
  const RecordTypeDecl& d = record_type(GetParam());
  FieldDescriptionReader r(field_description(d.type));
  const auto& fields = d.layout->fields;
  // Stops the test on a mismatch, because the loop below indexes the declared fields by the
  // reader's count.
  ASSERT_EQ(r.element_count(), fields.size());
  EXPECT_EQ(r.record().type, TypeCode::Group);
  EXPECT_EQ(r.record().label, std::string(d.prefix) + ":RECORD");
  // The record counts all its fields as members, including those that lie inside groups.
  EXPECT_EQ(r.record().group_members, fields.size());

  std::vector<std::uint32_t> open;  // entries left in each open group
  for (std::uint32_t n = 1; n <= r.element_count(); ++n) {
    // The reader numbers elements from 1, the declared fields start at 0.
    const FieldDecl& f = fields[n - 1];
    const runtime::FieldElement& e = r.element(n);
    SCOPED_TRACE(e.label);
    EXPECT_EQ(e.label, std::string(d.prefix) + ":" + std::string(f.name));
    EXPECT_EQ(e.type, f.type);
    EXPECT_EQ(e.offset, f.offset);
    EXPECT_EQ(e.element_size, f.size());
    EXPECT_EQ(e.places, f.places);
    EXPECT_EQ(e.picture, f.picture);
    EXPECT_TRUE(e.dimensions.empty());
    EXPECT_TRUE(e.external_name.empty());
    // Compared before the stack is updated, so a group's own depth does not include itself.
    EXPECT_EQ(e.depth, open.size() + 1);
    EXPECT_EQ(e.group_members, f.members);
    // Each field counts against every open group, so a group's count includes what its inner
    // groups hold. When field 4 opens a group of 8, fields 5 to 12 lie one level deeper, and its
    // count reaches 0 at field 12.
    for (auto& left : open) --left;
    // Pushed after the countdown, so that a group is not counted as its own member.
    if (f.type == TypeCode::Group) open.push_back(f.members);
    while (!open.empty() && open.back() == 0) open.pop_back();
  }
  // An entry left over means that a group claims more members than there are fields after it.
  EXPECT_TRUE(open.empty());
}

std::vector<RecordType> all_record_types() {
  std::vector<RecordType> all;
  for (const RecordTypeDecl& d : kRecordTypes) all.push_back(d.type);
  return all;
}

INSTANTIATE_TEST_SUITE_P(AllRecordTypes, CompiledDescription, testing::ValuesIn(all_record_types()),
                         [](const testing::TestParamInfo<RecordType>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // hold only letters, digits or underscores.
                           return std::string(record_type(info.param).name);
                         });

// The number counts from 1 as in the reader, and members is 0 for a field that is not a group.
struct Spot {
  RecordType type;
  std::uint32_t number;
  std::string_view label;
  TypeCode code;
  std::uint32_t offset;
  std::uint32_t size;
  std::uint8_t places;
  std::uint32_t members;
};

// Fields as the layouts list them, found by number.
TEST(CompiledDescription, FieldsSitWhereTheLayoutsListThem) {
  // A group starts where its first member does: fields 4 and 5 of Payer both lie at 13. Neighbours
  // can be checked by adding: MEMO at 183 with 255 bytes ends at 438, where BUSNUMPD7A starts, and
  // its 7 bytes lead to 445.
  for (const Spot& s : std::vector<Spot>{
           {RecordType::Payer, 4, "PYR:SLIP_NAME", TypeCode::Group, 13, 162, 0, 8},
           {RecordType::Payer, 5, "PYR:SLIPNAME_01", TypeCode::String, 13, 30, 0, 0},
           {RecordType::Payer, 17, "PYR:MEMO", TypeCode::String, 183, 255, 0, 0},
           {RecordType::Payer, 19, "PYR:BUSNUMPD7A", TypeCode::Decimal, 438, 7, 0, 0},
           {RecordType::Payer, 20, "PYR:REMITTANCE_T4", TypeCode::Decimal, 445, 6, 2, 0},
           {RecordType::Payer, 36, "PYR:PDL_SLIPCOUNTRY", TypeCode::Long, 545, 4, 0, 0},
           {RecordType::Payer2014, 36, "P140:PDL_SLIPCOUNTRY", TypeCode::Long, 545, 4, 0, 0},
           {RecordType::Employee, 4, "EMP:EMPLOYEE_NAME", TypeCode::Group, 14, 247, 0, 12},
           {RecordType::Employee, 16, "EMP:SIN_1", TypeCode::Long, 257, 4, 0, 0},
           {RecordType::Employee, 22, "EMP:T4E_14_TOTALBENEFITSPAID", TypeCode::Decimal, 264, 5, 2, 0},
           {RecordType::Employee, 35, "EMP:T4E_36_QUEPARENTAL", TypeCode::Decimal, 322, 5, 2, 0},
           {RecordType::Recipient2, 5, "EMP2:SURNAME_1", TypeCode::String, 14, 30, 0, 0},
           {RecordType::Transmitter, 18, "TRA:ACCTGEXTENSION", TypeCode::UShort, 290, 2, 0, 0},
           {RecordType::Transmitter, 27, "TRA:QUEIDENTIFIER", TypeCode::Decimal, 313, 8, 0, 0},
           {RecordType::RctSlipsT4E, 35, "SLIP:NOTEAMT06", TypeCode::String, 318, 9, 0, 0},
           {RecordType::RctSumsT4E, 29, "SUMS:NORVEGROUP", TypeCode::Group, 432, 100, 0, 3},
       }) {
    FieldDescriptionReader r(field_description(s.type));
    const runtime::FieldElement& e = r.element(s.number);
    EXPECT_EQ(e.label, s.label);
    EXPECT_EQ(e.type, s.code) << s.label;
    EXPECT_EQ(e.offset, s.offset) << s.label;
    EXPECT_EQ(e.element_size, s.size) << s.label;
    EXPECT_EQ(e.places, s.places) << s.label;
    EXPECT_EQ(e.group_members, s.members) << s.label;
  }
  FieldDescriptionReader slips(field_description(RecordType::RctSlipsT4E));
  EXPECT_EQ(slips.picture(13), "@p#########RP####p");  // REMITTANCENUMBER
}

// The stream is built once and the same bytes serve every thread.
TEST(CompiledDescription, OneStreamSharedByAllThreads) {
  // Sized before the threads start, so each thread fills a vector of its own without a lock and no
  // reference moves.
  std::vector<std::vector<const std::uint8_t*>> seen(4);
  std::vector<std::thread> threads;
  for (auto& s : seen)
    threads.emplace_back([&s] {
      for (const RecordTypeDecl& d : kRecordTypes) s.push_back(field_description(d.type).data());
    });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, seen.front());
  // Without this, one stream handed out for all types would also pass the comparison above.
  EXPECT_NE(field_description(RecordType::Payer).data(), field_description(RecordType::Payer2).data());
}

TEST(CompiledDescription, DeclarationWithGroupsOutOfStepIsRefused) {
  // The group claims two members, but only one field follows it.
  static constexpr std::array kFields{layouts::Group("G", 0, 4, 2), layouts::Long("A", 0)};
  static constexpr RecordLayout kLayout{kFields, {}, {}, 4};  // not checked at compile time on purpose
  EXPECT_THROW(build_field_description(kLayout, "X"), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::dictionary
