/*
 * Holds the declared record types against a second table written by hand, so that changing one
 * without the other fails. Further tests compare the declarations with themselves: field sizes
 * must add up to the record length, the compiled description must report that same length, and
 * each picture must be as wide as its field. Only declarations in memory are read, so no table
 * file is needed.
 */
#include "dictionary/record_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/compiled_description.h"
#include "runtime/picture.h"

namespace brenvik::dictionary {
namespace {

using runtime::kFileCreate;
using runtime::kFileOem;
using runtime::kFileReclaim;
using runtime::kFileThread;

// The files as the program's file tables list them.
struct Expected {
  RecordType type;
  std::string_view name;
  std::string_view prefix;
  std::string_view driver;
  NameSource source;
  // Empty unless source is Fixed. Some names are given with their extension and some without, like
  // Transmtr.BQT and USERS.
  std::string_view fixed_name;
  // False for files that must already be there, such as the prior year's; opening one that is
  // missing is then an error.
  bool create;
  bool reclaim;
  std::uint32_t record_length;
  std::size_t fields;  // groups counted, the record's own entry not
  std::size_t keys;
};

// Payer2 and Recipient2 repeat the Payer and Employee rows under another prefix. They share the
// name source and therefore the physical file, so the lengths and counts of such a pair have to
// change together.
const std::vector<Expected> kExpected{
    {RecordType::Payer, "Payer", "PYR", "BRISQUET", NameSource::FileParent, "", true, false, 549, 36, 3},
    {RecordType::Employee, "Employee", "EMP", "BRISQUET", NameSource::FileChild, "", true, false, 335, 38, 4},
    {RecordType::Payer2, "Payer2", "PYR2", "BRISQUET", NameSource::FileParent, "", true, false, 549, 36, 3},
    {RecordType::Recipient2, "Recipient2", "EMP2", "BRISQUET", NameSource::FileChild, "", true, false, 335, 38, 4},
    {RecordType::Payer2014, "Payer2014", "P140", "BRISQUET", NameSource::PriorPayerFile, "", false, false, 549, 36,
     3},
    {RecordType::Employee2014, "Employee2014", "C140", "BRISQUET", NameSource::PriorEmployeeFile, "", false, false,
     335, 38, 4},
    {RecordType::Transmitter, "Transmitter", "TRA", "BRISQUET", NameSource::Fixed, "Transmtr.BQT", true, false, 380,
     46, 1},
    {RecordType::Users, "Users", "USR", "BRISQUET", NameSource::Fixed, "USERS", true, false, 365, 17, 2},
    {RecordType::Lookup, "Lookup", "LOO", "BRISQUET", NameSource::LookupFileName, "", false, false, 47, 4, 3},
    {RecordType::TagFile_, "TagFile_", "TF_", "BRISQUET", NameSource::Fixed, "TAGFILE_", true, true, 71, 7, 3},
    {RecordType::TagFilePos_, "TagFilePos_", "TP_", "BRISQUET", NameSource::Fixed, "TAGFILEP", true, true, 272, 4, 2},
    {RecordType::TagSet_, "TagSet_", "TS_", "BRISQUET", NameSource::Fixed, "TAGSET_", true, true, 314, 6, 3},
    {RecordType::PrintOne45, "PrintOne45", "ONE", "BRISQUET", NameSource::Fixed, "PrintOne45", true, false, 63, 6, 2},
    {RecordType::RctDataT4E, "RctDataT4E", "RCT", "DOS", NameSource::RctDataFileName, "", true, false, 432, 20, 0},
    {RecordType::RctSlipsT4E, "RctSlipsT4E", "SLIP", "DOS", NameSource::Fixed, "RCSlipT4E", true, false, 432, 38, 0},
    {RecordType::RctSumsT4E, "RctSumsT4E", "SUMS", "DOS", NameSource::Fixed, "RCSumsT4E", true, false, 532, 32, 0},
    {RecordType::OutputXML, "OutputXML", "XML", "ASCII", NameSource::XMLFileName, "", true, false, 250, 1, 0},
    {RecordType::VOLQSpecial, "VOLQSpecial", "VLQ", "ASCII", NameSource::Fixed, "Drolm.prn", false, false, 151, 8, 0},
    {RecordType::Wickgate, "Wickgate", "WKG", "BASIC", NameSource::Fixed, "Wickgate.csv", false, false, 173, 9, 0},
};

TEST(RecordTypes, EveryDeclarationMatchesTheFileTables) {
  // Stops a new record type from being added without a row here.
  ASSERT_EQ(kExpected.size(), kRecordTypeCount);
  for (const Expected& e : kExpected) {
    const RecordTypeDecl& d = record_type(e.type);
    SCOPED_TRACE(std::string(e.name));
    EXPECT_EQ(d.name, e.name);
    EXPECT_EQ(d.prefix, e.prefix);
    EXPECT_EQ(d.driver, e.driver);
    EXPECT_EQ(d.name_source, e.source);
    EXPECT_EQ(d.fixed_name, e.fixed_name);
    // Required of every type, so it has no column in the table. The same goes for the OEM
    // attribute below, which no type may have.
    EXPECT_EQ(d.attributes & kFileThread, kFileThread);
    EXPECT_EQ((d.attributes & kFileCreate) != 0, e.create);
    EXPECT_EQ((d.attributes & kFileReclaim) != 0, e.reclaim);
    EXPECT_EQ(d.attributes & kFileOem, 0);
    EXPECT_EQ(d.layout->record_length, e.record_length);
    EXPECT_EQ(d.layout->fields.size(), e.fields);
    EXPECT_EQ(d.layout->keys.size(), e.keys);
    EXPECT_TRUE(d.layout->memos.empty());
    // The way back: the name has to lead to the type it was read from.
    EXPECT_EQ(record_type_named(e.name), e.type);
  }
  // The lookup by name minds letter case, so "payer" does not find Payer.
  EXPECT_FALSE(record_type_named("payer").has_value());
}

// The record length each file table lists is what its fields add up to, and
// what the compiled description tells a driver.
TEST(RecordTypes, DeclaredLengthIsTheLayoutsSize) {
  for (const RecordTypeDecl& d : kRecordTypes) {
    std::uint32_t top_level = 0;
    // How many of the coming entries still belong to an open group and must not be added.
    std::uint32_t inside_group = 0;
    for (const FieldDecl& f : d.layout->fields) {
      // A group's own size covers its members, so adding them too would count those bytes twice. A
      // nested group takes one place and brings its members along: with 2 to skip, an inner group
      // of 3 gives 2 - 1 + 3 = 4, and the count reaches 0 after the outer group's last member.
      if (inside_group > 0) {
        --inside_group;
        if (f.type == TypeCode::Group) inside_group += f.members;
        continue;
      }
      top_level += f.size();
      // Plain assignment is enough here, as the count is 0 whenever a top-level field is reached.
      if (f.type == TypeCode::Group) inside_group = f.members;
    }
    EXPECT_EQ(top_level, d.layout->record_length) << d.name;
    runtime::FieldDescriptionReader r(field_description(d.type));
    // The record's own entry in the description carries the whole length, which ties the compiled
    // form to the same number.
    EXPECT_EQ(r.record().element_size, d.layout->record_length) << d.name;
  }
}

TEST(RecordTypes, NameSourcesNameTheirGlobals) {
  EXPECT_EQ(name_source_label(NameSource::FileParent), "G:FileParent");
  EXPECT_EQ(name_source_label(NameSource::PriorEmployeeFile), "G:PriorEmployeeFile");
  EXPECT_EQ(name_source_label(NameSource::XMLFileName), "G:XMLFileName");
  // A fixed name comes from no global, so there is no label to give.
  EXPECT_EQ(name_source_label(NameSource::Fixed), "");
}

// Parses the picture of each field that has one. A picture whose width differs from the field's
// length could not show or take exactly what the field holds.
TEST(RecordTypes, EveryPictureIsOneTheRuntimeFormats) {
  std::size_t pictures = 0;
  for (const RecordTypeDecl& d : kRecordTypes)
    for (const FieldDecl& f : d.layout->fields) {
      if (f.picture.empty()) continue;
      ++pictures;
      auto p = runtime::Picture::parse(f.picture);
      // Fatal, because the next check dereferences the parsed picture.
      ASSERT_TRUE(p.has_value()) << d.name << ":" << f.name << " " << f.picture;
      EXPECT_EQ(static_cast<std::uint32_t>(p->width()), f.length) << d.name << ":" << f.name;
    }
  // Without this the test would pass unnoticed if no field had a picture at all.
  EXPECT_GT(pictures, 0u);
}

}  // namespace
}  // namespace brenvik::dictionary
