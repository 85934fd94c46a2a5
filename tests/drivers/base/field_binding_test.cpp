/*
 * Checks how attach turns a record declaration into field blocks, and how it refuses one that
 * breaks a limit or is damaged. A list of entries is built into a TestFile, attach reads it under
 * a driver profile, and the test then looks at either the blocks or the calling thread's error
 * state. A refusal must be reported in both the return value and that error state, and must leave
 * the file without a block. A successful attach is paired with a detach, after which references
 * into the block are no longer valid.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "binding_fixture.h"
#include "drivers/base/driver_binding.h"
#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::drivers {
namespace {

using namespace testing;
using runtime::TypeCode;

const runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }

// Builds a new profile on each call, so a record limit set for one case does not reach the next.
DriverProfile table_profile() {
  DriverProfile p;
  p.name = "BRISQUET";
  return p;
}

// ---- the limits and faults of field binding --------------------------------

struct FieldCase {
  // The helpers below fill this struct by position. Kind and detail are both strings, so swapping
  // them here would still compile and mix up the expectations.
  const char* name;
  std::vector<Entry> entries;
  std::uint8_t attributes = 0;
  std::uint32_t record_limit = 15000;
  int code = 0;              // expected answer
  std::string kind;          // expected detail code (declaration faults)
  std::string detail;        // expected detail text; for 75 only its start
};

// Leaves kind and detail empty, since the loop goes on to the next case before it would compare
// them.
FieldCase ok(const char* name, std::vector<Entry> entries, std::uint8_t attributes = 0, std::uint32_t limit = 15000) {
  return {name, std::move(entries), attributes, limit, 0, "", ""};
}
FieldCase refused(const char* name, std::vector<Entry> entries, std::string kind, std::string detail,
                  std::uint8_t attributes = 0, std::uint32_t limit = 15000) {
  return {name, std::move(entries), attributes, limit, runtime::kInvalidRecordDeclaration, std::move(kind),
          std::move(detail)};
}
FieldCase damaged(const char* name, std::vector<Entry> entries, std::string detail_start) {
  return {name, std::move(entries), 0, 15000, runtime::kInvalidFieldTypeDescriptor, "75", std::move(detail_start)};
}

TEST(FieldBinding, LimitsAndFaultsOfTheDeclaration) {
  const std::uint8_t create = runtime::kFileCreate;
  // A negative last argument places the field over earlier bytes: -4 steps back across the 4-byte
  // LONG declared before it, to offset 0. A positive one, as in the gap case, leaves unused bytes
  // in front of the field.
  FieldSpec unnamed_over = fixed(TypeCode::Long, "", -4);
  FieldSpec pdecimal = text(TypeCode::PDecimal, 4, "T:PD");
  FieldSpec pdecimal_over = text(TypeCode::PDecimal, 4, "T:PD", -4);
  // The limits are tested on both sides of the edge. 10000 + 5000 fills the record exactly, and
  // one more BYTE makes 15001 and fails at field 3 with SIZE. A single field too large by itself
  // reports DIM instead: 4000 LONGs take 16000 bytes. Two strings of 7500 in a group make 15000,
  // which would be 30000 if the group counted as well. Cases about the string limit raise the
  // record limit where the record limit could otherwise be the one that refuses.
  const std::vector<FieldCase> cases = {
      ok("a STRING of 15000 binds", {field(text(TypeCode::String, 15000, "T:S"))}),
      refused("a STRING of 15001 fails on the string limit", {field(text(TypeCode::String, 15001, "T:S"))}, "4",
              "Field 1: SIZE"),
      ok("a CSTRING of 15001 passes the string limit", {field(text(TypeCode::CString, 15001, "T:C"))}, 0, 65520),
      refused("a CSTRING of 15002 fails on the string limit", {field(text(TypeCode::CString, 15002, "T:C"))}, "4",
              "Field 1: SIZE", 0, 65520),
      // In the table driver a CSTRING of 15001 bytes is still one byte over the record limit.
      refused("a CSTRING of 15001 is too large a field for the table driver",
              {field(text(TypeCode::CString, 15001, "T:C"))}, "5", "Field 1: DIM"),
      ok("a PSTRING has no string limit", {field(text(TypeCode::PString, 16000, "T:P"))}, 0, 20000),
      refused("a STRING of 16000 fails on the string limit whatever the record limit",
              {field(text(TypeCode::String, 16000, "T:S"))}, "4", "Field 1: SIZE", 0, 20000),
      ok("a record of exactly 15000 bytes binds",
         {field(text(TypeCode::String, 10000, "T:A")), field(text(TypeCode::String, 5000, "T:B"))}),
      refused("a record of 15001 bytes fails at the field that passes the limit",
              {field(text(TypeCode::String, 10000, "T:A")), field(text(TypeCode::String, 5000, "T:B")),
               field(fixed(TypeCode::Byte, "T:C"))},
              "5", "Field 3: SIZE"),
      refused("a LONG of 4000 elements is too large a field", {field(fixed(TypeCode::Long, "T:L", 0, {4000}))}, "5",
              "Field 1: DIM"),
      ok("an OVER field does not count towards the record size",
         {field(text(TypeCode::String, 15000, "T:A")), field(text(TypeCode::String, 15000, "T:B", -15000))}),
      ok("fields inside a group count once, the group not at all",
         {begin("T:G"), field(text(TypeCode::String, 7500, "T:A")), field(text(TypeCode::String, 7500, "T:B")), end()}),
      refused("a PDECIMAL cannot be stored", {field(fixed(TypeCode::Long, "T:L")), field(pdecimal)}, "2",
              "Field 2: TYPE"),
      ok("a PDECIMAL over another field binds", {field(fixed(TypeCode::Long, "T:L")), field(pdecimal_over)}),
      refused("a MEMO inside the record cannot be stored", {field(text(TypeCode::Memo, 10, "T:M"))}, "2",
              "Field 1: TYPE"),
      refused("a CREATE file's field needs a name", {field(fixed(TypeCode::Long, ""))}, "1", "Field 1: LABEL", create),
      ok("a CREATE file's OVER field needs none", {field(fixed(TypeCode::Long, "T:L")), field(unnamed_over)}, create),
      ok("a file without CREATE may leave a field unnamed", {field(fixed(TypeCode::Long, ""))}),
      damaged("a gap before a field", {field(fixed(TypeCode::Long, "T:A")), field(fixed(TypeCode::Long, "T:B", 2))},
              "Field 2: gap"),
      damaged("an OVER field without an entry at its offset",
              {field(fixed(TypeCode::Long, "T:A")), field(fixed(TypeCode::Short, "T:B", -2))}, "Field 2: OVER"),
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The error state belongs to the thread and outlasts a case; without this, a refusal could
    // leave its code behind for a following case that expects 0.
    runtime::current_thread_context().errors().clear_error();
    TestFile file(c.entries, c.attributes);
    DriverProfile profile = table_profile();
    profile.limits.record_size = c.record_limit;
    EXPECT_EQ(attach(file.fcb(), profile), c.code);
    EXPECT_EQ(errors().error_code(), c.code);
    if (c.code == 0) {
      ASSERT_NE(file.block(), nullptr);
      EXPECT_EQ(file.fcb().driver_block, file.block());
      // Must come before the end of the round, where both the file and this round's profile are
      // destroyed.
      detach(file.fcb(), profile);
      continue;
    }
    // A refused declaration leaves no block behind.
    EXPECT_EQ(file.fcb().driver_block, nullptr);
    EXPECT_EQ(errors().file_error_code(), c.kind);
    if (c.code == runtime::kInvalidRecordDeclaration) {
      EXPECT_EQ(errors().file_error_text(), c.detail);
    } else {
      // Searching backwards from position 0 can match only at the very start, so a result of 0
      // means the text begins with the expected words. The rest of the message is left open and is
      // printed on failure.
      EXPECT_EQ(errors().file_error_text().rfind(c.detail, 0), 0u) << errors().file_error_text();
    }
    // The failing file is identified by the address of its control block, not by a copy of it.
    EXPECT_EQ(errors().error_file().id, &file.fcb());
    EXPECT_EQ(errors().error_file().name, "TEST.BQT");
  }
}

TEST(FieldBinding, DescriptionThatDoesNotStartWithTheRecordGroupAnswers75) {
  TestFile file({field(fixed(TypeCode::Long, "T:L"))});
  // The description now opens with the type code of a LONG where the group that encloses the
  // record is expected, so there is nothing to bind fields to.
  file.set_raw_description({static_cast<std::uint8_t>(TypeCode::Long), 0});
  EXPECT_EQ(attach(file.fcb(), table_profile()), runtime::kInvalidFieldTypeDescriptor);
  EXPECT_EQ(file.fcb().driver_block, nullptr);
}

TEST(FieldBinding, RecordLargerThanItsBufferAnswers75) {
  TestFile file({field(fixed(TypeCode::Long, "T:L"))});
  // The LONG at offset 0 needs 4 bytes, one more than the buffer is now said to hold.
  file.fcb().record_length = 3;
  EXPECT_EQ(attach(file.fcb(), table_profile()), runtime::kInvalidFieldTypeDescriptor);
  EXPECT_EQ(file.fcb().driver_block, nullptr);
}

TEST(FieldBinding, FileWithoutDescriptionBindsNoFields) {
  TestFile file({field(fixed(TypeCode::Long, "T:L"))});
  // No description at all is not a fault, unlike a damaged one: attach succeeds and the block
  // simply has no fields.
  file.fcb().field_description = {};
  ASSERT_EQ(attach(file.fcb(), table_profile()), 0);
  EXPECT_TRUE(file.block()->fields.empty());
  detach(file.fcb(), table_profile());
}

TEST(FieldBinding, BlocksCarryWhatTheDescriptionSays) {
  FieldSpec s = text(TypeCode::String, 20, "T:NAME");
  s.picture = "@s20";
  s.external_name = "Name";
  FieldSpec d = text(TypeCode::Decimal, 5, "T:AMOUNT");
  d.places = 2;
  FieldSpec over = text(TypeCode::String, 4, "T:FIRST4");
  // The offsets expected below follow from this layout: T:ID takes bytes 0 to 3, T:G the next 20 +
  // 5 = 25 up to 28, and T:ARR 2 x 3 SHORTs, 12 bytes from 29 to 40. The group T:OG starts 12
  // bytes back from 41, again at 29, and adds nothing to the record.
  TestFile file({field(fixed(TypeCode::Long, "T:ID")), begin("T:G"), field(s), field(d), end(),
                 field(fixed(TypeCode::Short, "T:ARR", 0, {2, 3})), begin("T:OG", -12), field(over),
                 field(fixed(TypeCode::Long, "T:LAST4")), end()});
  ASSERT_EQ(attach(file.fcb(), table_profile()), 0);
  const DrvFCB& b = *file.block();
  // Ten entries give eight blocks: a group has a block of its own, but the two end markers have
  // none. ASSERT keeps the loop below from indexing past the fields.
  ASSERT_EQ(b.fields.size(), 8u);
  struct Want {
    TypeCode type;
    // The partner counts fields from 1, with 0 for none: T:OG lies over T:ARR, which has index 4,
    // hence 5. Fields inside an OVER group are marked as over too but carry no partner themselves.
    std::uint32_t offset, total, elements, over, partner;
    std::string name;
  };
  const std::vector<Want> want = {
      {TypeCode::Long, 0, 4, 1, 0, 0, "T:ID"},        {TypeCode::Group, 4, 25, 1, 0, 0, "T:G"},
      {TypeCode::String, 4, 20, 1, 0, 0, "Name"},     {TypeCode::Decimal, 24, 5, 1, 0, 0, "T:AMOUNT"},
      {TypeCode::Short, 29, 12, 6, 0, 0, "T:ARR"},    {TypeCode::Group, 29, 8, 1, 1, 5, "T:OG"},
      {TypeCode::String, 29, 4, 1, 1, 0, "T:FIRST4"}, {TypeCode::Long, 33, 4, 1, 1, 0, "T:LAST4"},
  };
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const DrvFLD& f = b.fields[i];
    EXPECT_EQ(f.type, want[i].type);
    EXPECT_EQ(f.offset, want[i].offset);
    EXPECT_EQ(f.total_size, want[i].total);
    EXPECT_EQ(f.elements, want[i].elements);
    EXPECT_EQ(f.over, want[i].over);
    EXPECT_EQ(f.over_partner, want[i].partner);
    EXPECT_EQ(f.name, want[i].name);
    EXPECT_EQ(f.number, i);
  }
  EXPECT_EQ(b.fields[1].group_entries, 2u);
  EXPECT_EQ(b.fields[2].label, "T:NAME");
  EXPECT_EQ(b.fields[2].external_name, "Name");
  // A given external name replaces the label as the field's name, and this flag is 0; for
  // T:AMOUNT, which has none, it is 1 and the label serves as the name.
  EXPECT_EQ(b.fields[2].no_external_name, 0);
  EXPECT_EQ(b.fields[2].element_length, 20u);
  EXPECT_EQ(b.fields[2].picture, "@s20");
  EXPECT_EQ(b.fields[3].places, 2);
  EXPECT_EQ(b.fields[3].element_bytes, 5);
  EXPECT_EQ(b.fields[3].no_external_name, 1);
  EXPECT_EQ(b.record, file.fcb().record);
  EXPECT_EQ(b.record_length, file.fcb().record_length);
  detach(file.fcb(), table_profile());
}

}  // namespace
}  // namespace brenvik::drivers
