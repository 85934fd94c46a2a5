// BASIC as the Wickgate import uses it: open for reading, SET, NEXT until
// the end, close; and what it answers for faulty records and for the
// operations it does not offer.

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "csv_file_fixture.h"
#include "drivers/base/driver_opcode.h"

namespace brenvik::csv::testing {
namespace {

using namespace runtime;
using namespace std::string_literals;

// The quoted address field collapses each doubled quote to one, so "12 ""Oak"" St" is stored as 12
// "Oak" St, and the comma inside "1,234.50" stays data. Lower-case bc and v5k0a1 are stored as
// written, since the driver is expected to change no letter case.
const std::string kFirstLine = "046454286,\"Smith, Jr.\",John,\"12 \"\"Oak\"\" St\",Vancouver,bc,v5k0a1,\"1,234.50\",0";
const std::string kFirstRecord = padded("046454286", 9) + padded("Smith, Jr.", 30) + padded("John", 20) +
                                 padded("12 \"Oak\" St", 30) + padded("Vancouver", 26) + padded("bc", 6) +
                                 padded("v5k0a1", 12) + padded("1,234.50", 20) + padded("0", 20);
// The literal is split after \xE9 because the following a is a hex digit and would be taken into
// the escape. The empty fourth column must come out as 30 blanks.
const std::string kSecondLine = "130692544,Tremblay,Marie,,Montr\xE9" "al,PQ,H2X 1Y4,0.00,\"250.00\"";
const std::string kSecondRecord = padded("130692544", 9) + padded("Tremblay", 30) + padded("Marie", 20) +
                                  padded("", 30) + padded("Montr\xE9" "al", 26) + padded("PQ", 6) +
                                  padded("H2X 1Y4", 12) + padded("0.00", 20) + padded("250.00", 20);

// The last line is written without a line end, so the second NEXT also checks that the end of the
// file closes a record.
TEST_F(CsvDriverTest, WickgateRecordsInEveryOpenMode) {
  write_text(file("Wickgate.csv"), kFirstLine + "\r\n" + kSecondLine);
  for (std::int32_t mode : {kReadOnlyDenyNone, kReadOnlyDenyWrite, kReadWriteDenyNone}) {
    SCOPED_TRACE(mode);
    CsvFile f(file("Wickgate.csv"));
    // The column widths add up: 9 + 30 + 20 + 30 + 26 + 6 + 12 + 20 + 20 = 173 bytes.
    ASSERT_EQ(f.record().size(), 173u);
    ASSERT_EQ(file_open(f.fcb(), mode), 0);
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(file_set(f.fcb()), 0);
    // Sent between SET and the first NEXT, the command must answer an empty string and leave the
    // position alone, so the next read still gives the first record.
    EXPECT_EQ(file_send(f.fcb(), "QUICKSCAN=on"), "");
    EXPECT_EQ(error_code(), 0);
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(f.record(), kFirstRecord);
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(f.record(), kSecondRecord);
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
    // Reaching the end reports an error but leaves the buffer as it was, so the last good record
    // is still there.
    EXPECT_EQ(f.record(), kSecondRecord);
    EXPECT_EQ(file_close(f.fcb()), 0);
  }
}

TEST_F(CsvDriverTest, FaultsAnswer90WithTheLineNumber) {
  struct Case {
    const char* name;
    std::string third_line;
    const char* code;
    std::string detail;
  };
  // Each row breaks one rule. The first has 31 characters in the 30-wide second column but still
  // nine columns, as seven commas follow the x's. The NUL row needs the s suffix, because a plain
  // literal turned into a string would stop at the zero byte. The unclosed quote takes in the rest
  // of the line and its line end.
  const std::vector<Case> cases = {
      {"field too long", "1,"s + std::string(31, 'x') + ",,,,,,,", "1", "line 3: column 2 is longer than 30 characters"},
      {"too few columns", "1,2,3", "2", "line 3: expected 9 columns, found 3"},
      {"too many columns", "1,2,3,4,5,6,7,8,9,10", "3", "line 3: expected 9 columns, found 10"},
      {"NUL byte", "1,2\0,3,4,5,6,7,8,9"s, "4", "line 3: byte 0x00 is not valid in the file's character set"},
      {"unclosed quote", "1,\"2,3,4,5,6,7,8,9", "5", "line 3: quoted field not closed before the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("Wickgate.csv"), kFirstLine + "\n" + kSecondLine + "\n" + c.third_line + "\n");
    CsvFile f(file("Wickgate.csv"));
    ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    file_set(f.fcb());
    file_next(f.fcb());
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0);
    file_next(f.fcb());
    // The runtime's error code is the general one; which rule was broken is found only in the
    // driver's own code and text, checked next.
    EXPECT_EQ(error_code(), kFileSystemError);
    EXPECT_EQ(errors().file_error_code(), c.code);
    EXPECT_EQ(errors().file_error_text(), c.detail);
    // The error state identifies the file by the address of its control block.
    EXPECT_EQ(errors().error_file().id, &f.fcb());
    // Nothing of the faulty record reaches the buffer.
    EXPECT_EQ(f.record(), kSecondRecord);
    EXPECT_EQ(file_close(f.fcb()), 0);
  }
}

// Line ends with no bytes between them make no record, so a file of "\r\n\n" must behave like one
// of zero length: RECORDS gives 0 and the first NEXT finds nothing.
TEST_F(CsvDriverTest, EmptyFileHasNoRecord) {
  for (const std::string& contents : {""s, "\r\n\n"s}) {
    write_text(file("Wickgate.csv"), contents);
    CsvFile f(file("Wickgate.csv"));
    ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    EXPECT_EQ(file_records(f.fcb()), 0);
    file_set(f.fcb());
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
  }
}

TEST_F(CsvDriverTest, RecordsCountsWithoutMovingNext) {
  // 600 records: the file is many windows long in both buffer modes.
  std::string contents;
  // Each record has a line break inside its quoted field, so the file has 1200 line feeds but 600
  // records. Counting line ends would give the wrong answer.
  for (int i = 0; i < 600; ++i) contents += "\"" + std::to_string(i) + "\nx\",b\r\n";
  write_text(file("many.csv"), contents);
  const std::vector<ColumnSpec> columns = {{TypeCode::String, 6}, {TypeCode::String, 1}};
  for (std::int32_t mode : {kReadOnlyDenyNone, kReadOnlyDenyWrite}) {
    SCOPED_TRACE(mode);
    CsvFile f(file("many.csv"), columns);
    ASSERT_EQ(file_open(f.fcb(), mode), 0);
    file_set(f.fcb());
    for (int i = 0; i < 600; ++i) {
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0) << i;
      // The longest first field, such as "599\nx", has five characters and fits the 6-wide column
      // with one blank after it.
      ASSERT_EQ(f.record(), padded(std::to_string(i) + "\nx", 6) + "b");
      if (i == 300) {
        // RECORDS has to read the whole file while NEXT is halfway through. The following NEXT
        // must still give record 301, which the next pass of the loop checks.
        EXPECT_EQ(file_records(f.fcb()), 600);
      }
    }
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
  }
}

TEST_F(CsvDriverTest, TextColumnTypes) {
  write_text(file("t.csv"), "ab,cd,ef\n");
  const std::vector<ColumnSpec> columns = {{TypeCode::String, 4}, {TypeCode::CString, 4}, {TypeCode::PString, 4}};
  CsvFile f(file("t.csv"), columns);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  ASSERT_EQ(error_code(), 0);
  // Each column takes four bytes: STRING is filled with blanks, CSTRING with zeros, and PSTRING
  // starts with its length 2 and then has blanks. The literal is split after \x02 so that e and f
  // are not read as hex digits; the s suffix covers both parts.
  EXPECT_EQ(f.record(), "ab  cd\0\0\x02"s "ef ");
}

// A CSTRING of 4 bytes holds three characters and the closing zero, so the four characters of
// "abcd" are one too many and the message names 3, not 4.
TEST_F(CsvDriverTest, ColumnWidthOfCStringLeavesRoomForItsZero) {
  write_text(file("t.csv"), "abcd\n");
  CsvFile f(file("t.csv"), {{TypeCode::CString, 4}});
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  EXPECT_EQ(error_code(), kFileSystemError);
  EXPECT_EQ(errors().file_error_text(), "line 1: column 1 is longer than 3 characters");
}

TEST_F(CsvDriverTest, OemFileIsReadAsAnsi) {
  // 0x82 and 0x81 are é and ü in code page 850; 0x81 is undefined in 1252.
  write_text(file("oem.csv"), "\x82\x81\n");
  // The OEM attribute affects both steps: 0x81 is accepted as text, and each byte is converted to
  // its ANSI counterpart. Two bytes stay two bytes, which leaves one blank in the 3-wide column.
  CsvFile f(file("oem.csv"), {{TypeCode::String, 3}}, kFileOem);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(f.record(), "\xE9\xFC ");
}

TEST_F(CsvDriverTest, OpenRefusals) {
  {
    CsvFile f(file("missing.csv"));
    file_open(f.fcb(), kReadOnlyDenyNone);
    EXPECT_EQ(error_code(), kFileNotFound);
  }
  write_text(file("n.csv"), "1,2\n");
  // The Long column has length 0 because the fixture adds its four bytes itself. Fields are
  // numbered from 1 in the message, matching the label WKG:COLUMN2.
  CsvFile f(file("n.csv"), {{TypeCode::String, 4}, {TypeCode::Long, 0}});
  file_open(f.fcb(), kReadOnlyDenyNone);
  EXPECT_EQ(error_code(), kInvalidRecordDeclaration);
  EXPECT_EQ(errors().file_error_text(), "Field 2 (WKG:COLUMN2): a column must be text");
}

// The open asks for write access that the file's permissions do not grant to an ordinary user. It
// must still succeed, and records must be readable.
TEST_F(CsvDriverTest, ReadWriteOpenOfAReadOnlyFileReads) {
  write_text(file("ro.csv"), "a\n");
  ASSERT_EQ(::chmod(file("ro.csv").c_str(), 0444), 0);
  CsvFile f(file("ro.csv"), {{TypeCode::String, 1}});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(f.record(), "a");
}

// CREATE depends on the attribute in the declaration: without it the call is refused, with it an
// existing file is cut to zero bytes. The file is opened only afterwards.
TEST_F(CsvDriverTest, CreateMakesAnEmptyFile) {
  write_text(file("old.csv"), "a\n");
  {
    CsvFile f(file("old.csv"), {{TypeCode::String, 1}});
    file_create(f.fcb());
    EXPECT_EQ(error_code(), kNoCreateAttribute);
  }
  CsvFile f(file("old.csv"), {{TypeCode::String, 1}}, kFileCreate);
  file_create(f.fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(std::filesystem::file_size(file("old.csv")), 0u);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  EXPECT_EQ(file_name(f.fcb()), file("old.csv"));
  file_set(f.fcb());
  file_next(f.fcb());
  EXPECT_EQ(error_code(), kRecordNotAvailable);
}

// Offered operations are checked in two ways: by asking the driver through a property, and by
// calling operations it lacks and looking at the error. A record is read first so that there is a
// current one.
TEST_F(CsvDriverTest, OnlyItsOwnOperationsAreOffered) {
  write_text(file("w.csv"), "a\n");
  CsvFile f(file("w.csv"), {{TypeCode::String, 1}});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  ASSERT_EQ(error_code(), 0);
  struct Offer {
    drivers::DriverOpcode op;
    bool offered;
  };
  using Op = drivers::DriverOpcode;
  const std::vector<Offer> offers = {
      {Op::OPEN, true},      {Op::CLOSE, true},  {Op::CREATE, true},   {Op::SETfile, true},
      {Op::NEXT, true},      {Op::RECORDSfile, true}, {Op::NAME, true}, {Op::SEND, true},
      {Op::ADD, false},      {Op::PUT, false},   {Op::DELETE, false},  {Op::PREVIOUS, false},
      {Op::GETfileptr, false}, {Op::SHARE, false}, {Op::EMPTY, false}, {Op::REMOVE, false},
  };
  for (const Offer& o : offers) {
    SCOPED_TRACE(drivers::to_int(o.op));
    // The opcode is passed as the property's index, and the answer is text, "1" for offered and
    // "0" for not.
    EXPECT_EQ(file_get_property(f.fcb(), "29512", drivers::to_int(o.op)), o.offered ? "1" : "0");
  }
  // The state rules come first (writing needs write access, EMPTY an
  // exclusive open); what passes them without a handler answers 80.
  const std::vector<std::pair<Op, int>> answers = {
      {Op::ADD, kAccessDenied},        {Op::EMPTY, kExclusiveAccessRequired},
      {Op::PREVIOUS, kUnsupportedFileDriverFunction}, {Op::GETfileptr, kUnsupportedFileDriverFunction},
      {Op::BYTES, kUnsupportedFileDriverFunction},
      {Op::FLUSH, kUnsupportedFileDriverFunction},    {Op::LOCKfile, kUnsupportedFileDriverFunction},
  };
  for (const auto& [op, answer] : answers) {
    SCOPED_TRACE(drivers::to_int(op));
    // This enters the driver directly with the opcode. ADD must answer access denied even though
    // the open mode is read/write, and EMPTY fails on sharing because the open denies nobody.
    call(f.fcb(), drivers::to_int(op), {1});
    EXPECT_EQ(error_code(), answer);
  }
  // The file still holds just "a\n", so none of the refused operations wrote to it.
  EXPECT_EQ(std::filesystem::file_size(file("w.csv")), 2u);
}

}  // namespace
}  // namespace brenvik::csv::testing
