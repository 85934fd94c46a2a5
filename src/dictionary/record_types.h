/*
 * Holds one compile-time table with a row per record type, and the lookups into it. Rows stand in
 * enumerator order, so an enumerator's value serves as the index of its row, and a static_assert
 * stops the build when the two drift apart. Code that needs one row takes it through record_type;
 * code that needs them all walks kRecordTypes.
 */
#pragma once
// The program's 19 record types: each one's layout, prefix, file name (fixed,
// or the global whose value is read when the file is opened), driver and file
// attributes. Several types share a layout (second handles, the prior year).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dictionary/employee_layout.h"
#include "dictionary/filing_layouts.h"
#include "dictionary/import_layouts.h"
#include "dictionary/payer_layout.h"
#include "dictionary/reference_layouts.h"
#include "dictionary/tag_layouts.h"

namespace brenvik::dictionary {

// The values count up from 0 and index both kRecordTypes and the arrays of ThreadDictionary. A new
// type therefore goes in at the same place here and in the table, and kRecordTypeCount goes up
// with it.
enum class RecordType : std::uint8_t {
  Payer,
  Employee,
  Payer2,
  Recipient2,
  Payer2014,
  Employee2014,
  Transmitter,
  Users,
  Lookup,
  TagFile_,
  TagFilePos_,
  TagSet_,
  PrintOne45,
  RctDataT4E,
  RctSlipsT4E,
  RctSumsT4E,
  OutputXML,
  VOLQSpecial,
  Wickgate,
};

// With a count larger than the number of rows, the leftover rows would be zero-initialized to type
// Payer, and record_types_in_order would fail the build.
inline constexpr std::size_t kRecordTypeCount = 19;

// The globals whose value names a file when it is opened.
enum class NameSource : std::uint8_t {
  Fixed,              // the declaration's own name
  FileParent,         // G:FileParent
  FileChild,          // G:FileChild
  PriorPayerFile,     // G:PriorPayerFile
  PriorEmployeeFile,  // G:PriorEmployeeFile
  LookupFileName,     // G:LookupFileName
  RctDataFileName,    // G:RctDataFileName
  XMLFileName,        // G:XMLFileName
};

// "G:FileParent", ...; "" for Fixed.
std::string_view name_source_label(NameSource source);

namespace drivers {
inline constexpr std::string_view kTable = "BRISQUET";
inline constexpr std::string_view kBinary = "DOS";
inline constexpr std::string_view kText = "ASCII";
inline constexpr std::string_view kCommaDelimited = "BASIC";
}  // namespace drivers

// One row of the table. The rows hold views of string literals and addresses of constexpr layouts,
// so nothing in them runs out during the program.
struct RecordTypeDecl {
  RecordType type;
  std::string_view name;    // the label used in messages: "Payer"
  std::string_view prefix;  // "PYR"
  // Not owned, and shared by rows with the same layout: Payer, Payer2 and Payer2014 all hold the
  // address of kPayerLayout.
  const RecordLayout* layout;
  NameSource name_source;
  // Empty in the rows whose name comes from a global.
  std::string_view fixed_name;  // with NameSource::Fixed
  std::string_view driver;
  std::uint8_t attributes;
};

namespace detail {
// Lacks the create bit; the rows for Lookup, the two prior-year types, VOLQSpecial and Wickgate
// use it.
inline constexpr std::uint8_t kThread = runtime::kFileThread;
inline constexpr std::uint8_t kCreate = runtime::kFileThread | runtime::kFileCreate;
// Used by the three tag tables, TagFile_, TagFilePos_ and TagSet_.
inline constexpr std::uint8_t kCreateReclaim = kCreate | runtime::kFileReclaim;
}  // namespace detail

// Payer and Payer2 take their name from the same global, so they are two handles on one file as
// long as that global keeps its value; Employee and Recipient2 pair up the same way. The
// prior-year rows share those layouts but have globals of their own.
inline constexpr std::array<RecordTypeDecl, kRecordTypeCount> kRecordTypes{{
    {RecordType::Payer, "Payer", "PYR", &layouts::kPayerLayout, NameSource::FileParent, {}, drivers::kTable, detail::kCreate},
    {RecordType::Employee, "Employee", "EMP", &layouts::kEmployeeLayout, NameSource::FileChild, {}, drivers::kTable,
     detail::kCreate},
    {RecordType::Payer2, "Payer2", "PYR2", &layouts::kPayerLayout, NameSource::FileParent, {}, drivers::kTable,
     detail::kCreate},
    {RecordType::Recipient2, "Recipient2", "EMP2", &layouts::kEmployeeLayout, NameSource::FileChild, {}, drivers::kTable,
     detail::kCreate},
    {RecordType::Payer2014, "Payer2014", "P140", &layouts::kPayerLayout, NameSource::PriorPayerFile, {}, drivers::kTable,
     detail::kThread},
    {RecordType::Employee2014, "Employee2014", "C140", &layouts::kEmployeeLayout, NameSource::PriorEmployeeFile, {},
     drivers::kTable, detail::kThread},
    {RecordType::Transmitter, "Transmitter", "TRA", &layouts::kTransmitterLayout, NameSource::Fixed, "Transmtr.BQT",
     drivers::kTable, detail::kCreate},
    {RecordType::Users, "Users", "USR", &layouts::kUsersLayout, NameSource::Fixed, "USERS", drivers::kTable, detail::kCreate},
    {RecordType::Lookup, "Lookup", "LOO", &layouts::kLookupLayout, NameSource::LookupFileName, {}, drivers::kTable,
     detail::kThread},
    {RecordType::TagFile_, "TagFile_", "TF_", &layouts::kTagFileLayout, NameSource::Fixed, "TAGFILE_", drivers::kTable,
     detail::kCreateReclaim},
    {RecordType::TagFilePos_, "TagFilePos_", "TP_", &layouts::kTagFilePosLayout, NameSource::Fixed, "TAGFILEP",
     drivers::kTable, detail::kCreateReclaim},
    {RecordType::TagSet_, "TagSet_", "TS_", &layouts::kTagSetLayout, NameSource::Fixed, "TAGSET_", drivers::kTable,
     detail::kCreateReclaim},
    {RecordType::PrintOne45, "PrintOne45", "ONE", &layouts::kPrintOne45Layout, NameSource::Fixed, "PrintOne45",
     drivers::kTable, detail::kCreate},
    {RecordType::RctDataT4E, "RctDataT4E", "RCT", &layouts::kRctDataLayout, NameSource::RctDataFileName, {},
     drivers::kBinary, detail::kCreate},
    {RecordType::RctSlipsT4E, "RctSlipsT4E", "SLIP", &layouts::kRctSlipsLayout, NameSource::Fixed, "RCSlipT4E",
     drivers::kBinary, detail::kCreate},
    {RecordType::RctSumsT4E, "RctSumsT4E", "SUMS", &layouts::kRctSumsLayout, NameSource::Fixed, "RCSumsT4E", drivers::kBinary,
     detail::kCreate},
    {RecordType::OutputXML, "OutputXML", "XML", &layouts::kOutputXmlLayout, NameSource::XMLFileName, {}, drivers::kText,
     detail::kCreate},
    {RecordType::VOLQSpecial, "VOLQSpecial", "VLQ", &layouts::kVolqSpecialLayout, NameSource::Fixed, "Drolm.prn",
     drivers::kText, detail::kThread},
    {RecordType::Wickgate, "Wickgate", "WKG", &layouts::kWickgateLayout, NameSource::Fixed, "Wickgate.csv",
     drivers::kCommaDelimited, detail::kThread},
}};

// Each row's enumerator must equal its index. With Users (7) and Lookup (8) swapped, row 7 would
// hold 8 and the answer would be false.
constexpr bool record_types_in_order() {
  for (std::size_t i = 0; i < kRecordTypes.size(); ++i)
    if (static_cast<std::size_t>(kRecordTypes[i].type) != i) return false;
  return true;
}
static_assert(record_types_in_order(), "kRecordTypes must follow the order of RecordType");

// Plain indexing without a range check, so type must be a declared enumerator. The assertion above
// is what makes the row found the right one: Transmitter is 6, and row 6 is the TRA row.
constexpr const RecordTypeDecl& record_type(RecordType type) { return kRecordTypes[static_cast<std::size_t>(type)]; }

// By the record type's name ("Payer"), letter case counting.
std::optional<RecordType> record_type_named(std::string_view name);

}  // namespace brenvik::dictionary
