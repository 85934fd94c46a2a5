// The per-thread file objects over real table files: initial values, field
// checks, the open with its recovery, files created or refused when missing,
// use counts and auto-numbers.

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/dictionary_fixture.h"
#include "framework/read_only_folders.h"
#include "platform/folder_access.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "support/drvsh_station.h"

namespace brenvik::dictionary::testing {
namespace {

using runtime::FileOperation;
using T = RecordType;

// Does no bounds check: the caller must know that offset + n lies within the record.
std::string bytes_at(std::span<const std::uint8_t> record, std::size_t offset, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(record.data() + offset), n);
}
// Copies the bytes because a field may start at an offset that is not aligned for a 32-bit read.
// The value is taken in the machine's own byte order.
std::int32_t long_at(std::span<const std::uint8_t> record, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, record.data() + offset, 4);
  return v;
}

// Adds nothing to DictionaryTest; it gives these tests a suite name of their own.
class FileObjects : public DictionaryTest {};

// Checks the new record in two ways: by raw byte offsets, which pin the layout on disk, and by
// field names, which pin the initial values. A field that moved would fail the first even if the
// second still passed.
TEST_F(FileObjects, NewPayerImageHasItsNumberRegionYearAndLookupEntries) {
  DictionaryFile& payer = file(T::Payer);
  ASSERT_EQ(relations(T::Payer).OpenRelated(), 0);
  ASSERT_EQ(payer.PrimeRecord(), 0);
  const std::span<const std::uint8_t> r = payer.Record();
  // Stops the test on a wrong size, because the offsets below would otherwise read past the end of
  // a shorter record.
  ASSERT_EQ(r.size(), 549u);
  EXPECT_EQ(long_at(r, 0), 1);  // the first number the file gives
  // These three fields lie side by side: 169 + 2 = 171 and 171 + 4 = 175. The country field is
  // four bytes wide, so "CAN" is padded with a blank.
  EXPECT_EQ(bytes_at(r, 169, 2), "BC");
  EXPECT_EQ(bytes_at(r, 171, 4), "CAN ");
  EXPECT_EQ(bytes_at(r, 175, 4), "2015");
  const RecordView f = payer.Fields();
  EXPECT_EQ(f.integer("PDL_SLIPPROV"), 183);
  EXPECT_EQ(f.integer("PDL_SLIPCOUNTRY"), 4);
  EXPECT_EQ(f.text("FILINGMETHOD"), "1");
  EXPECT_EQ(f.text("SUMMARYTYPE"), "0");
  EXPECT_EQ(f.text("T1013_CONSENT"), "2");
  EXPECT_EQ(f.integer("CONTACTDEFAULT"), 1);
  EXPECT_EQ(f.integer("CERTIFYDATE"), 1);
  EXPECT_EQ(f.integer("CERTIFYDEFAULT"), 1);
  EXPECT_EQ(f.text("SLIPNAME_01"), "");
  relations(T::Payer).CloseRelated();
}

// Opens each table, spoils its record buffer, primes a new record and compares the named fields
// with a table of expected values.
TEST_F(FileObjects, InitialValuesOfTheOtherRecordTypes) {
  struct Case {
    T type;
    std::vector<std::pair<std::string_view, std::string>> texts;
    std::vector<std::pair<std::string_view, std::int64_t>> numbers;
  };
  // AUTOINC is 1 wherever it is listed, because each row primes the first record of its own table.
  // A row names only the fields it checks; the others are not looked at.
  const std::vector<Case> cases = {
      {T::Employee, {{"PROV", "BC"}, {"COUNTRY_CODE", "CAN"}}, {{"PDL_PROV", 183}, {"PDL_COUNTRY", 4}, {"AUTOINC", 1}}},
      {T::Transmitter,
       {{"PROV", "QC"}, {"TECHSEX", "M"}, {"LANGUAGEISFRENCH", "0"}, {"FEDDATATYPE", "1"},
        {"FEDTRANSMITTERTYPE", "1"}, {"QUEDATATYPE", "1"}, {"QUETRANSMITTERTYPE", "1"}, {"QUERELEVESOURCE", "1"}},
       {{"PDL_PROV", 183}, {"PDL_COUNTRY", 1}, {"AUTOINC", 1}}},
      {T::Users, {{"USERNAME", ""}}, {{"TAXOFFICE", 0}, {"AUTOINC", 1}}},
      {T::PrintOne45, {}, {{"USER", 0}, {"TAGNUMBER", 0}, {"AUTOINC", 1}}},
      {T::TagFile_, {}, {{"PAYERAUTOINC", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(record_type(c.type).name));
    ASSERT_EQ(file(c.type).Open(), 0);
    // Leftovers of an earlier record must not survive the clear.
    std::fill(file(c.type).Record().begin(), file(c.type).Record().end(), std::uint8_t{'x'});
    // Priming has to come after the fill: a field that PrimeRecord left untouched would still hold
    // "x" bytes and fail the comparisons below.
    ASSERT_EQ(file(c.type).PrimeRecord(), 0);
    const RecordView f = fields(c.type);
    for (const auto& [name, value] : c.texts) EXPECT_EQ(f.text(name), value) << name;
    for (const auto& [name, value] : c.numbers) EXPECT_EQ(f.integer(name), value) << name;
    file(c.type).Close();
  }
}

// Runs each case in both languages, with and without a report. The answer must be the same in all
// four; only the message may differ.
TEST_F(FileObjects, FieldChecksRaiseTheirMessageInEitherLanguage) {
  struct Case {
    T type;
    std::string_view field;
    std::string value;  // a number, or a text for TECHSEX
    bool valid;
    std::string english;
    std::string french;
  };
  // The numeric cases sit on both sides of each limit: 100 passes and 101 fails, 99 passes and 100
  // fails. For TECHSEX, "m" shows that letter case counts and "" that a blank is not accepted.
  // Valid rows leave the messages empty because they are never compared.
  const std::vector<Case> cases = {
      {T::Employee, "T4E_07_REPAYMENTRATE", "0", true, "", ""},
      {T::Employee, "T4E_07_REPAYMENTRATE", "100", true, "", ""},
      {T::Employee, "T4E_07_REPAYMENTRATE", "101", false,
       "Range Error|The value of EMP:T4E_07_RepaymentRate must be in range 0 .. 100.", "EMP:T4E_07_RepaymentRate"},
      {T::Employee2014, "T4E_07_REPAYMENTRATE", "255", false,
       "Range Error|The value of C140:T4E_07_RepaymentRate must be in range 0 .. 100.", "C140:T4E_07_RepaymentRate"},
      {T::Users, "TAXOFFICE", "99", true, "", ""},
      {T::Users, "TAXOFFICE", "100", false, "Range Error|The value of USR:TaxOffice must be in range 0 .. 99.",
       "USR:TaxOffice"},
      {T::Transmitter, "TECHSEX", "M", true, "", ""},
      {T::Transmitter, "TECHSEX", "F", true, "", ""},
      {T::Transmitter, "TECHSEX", "m", false,
       "Value Error|The value of TRA:TechSex must be in the list : 'Male','Female'.", "TRA:TechSex"},
      {T::Transmitter, "TECHSEX", "", false,
       "Value Error|The value of TRA:TechSex must be in the list : 'Male','Female'.", "TRA:TechSex"},
  };
  // The message list is installed again for each language, so the same cases run against both sets
  // of words.
  for (framework::Language language : {framework::Language::english, framework::Language::french}) {
    shell::install_messages(framework::error_reporter(), language);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.field) + "=" + c.value);
      messages.clear();
      const RecordView f = fields(c.type);
      // TECHSEX is the only text field in the table; the value of every other case must parse as a
      // whole number, or stoll throws.
      if (c.field == "TECHSEX")
        f.set_text(c.field, c.value);
      else
        f.set_integer(c.field, std::stoll(c.value));
      // CheckField takes the field's number, not its name, so the name is looked up first. The
      // second argument asks for a message when the check fails.
      const framework::FieldCheck result = file(c.type).CheckField(f.number(c.field), true);
      EXPECT_EQ(result == framework::FieldCheck::valid, c.valid);
      const std::vector<std::string> boxes = shown();
      if (c.valid) {
        EXPECT_TRUE(boxes.empty());
        continue;
      }
      // Must stop the case here when there is no box, since boxes[0] is read next.
      ASSERT_EQ(boxes.size(), 1u);
      if (language == framework::Language::english) {
        EXPECT_EQ(boxes[0], c.english);
      } else {
        // The French list's own words, naming the same field.
        EXPECT_NE(boxes[0], c.english);
        // Only the field's label is looked for, so the French wording can change without breaking
        // this test.
        EXPECT_NE(boxes[0].find(c.french), std::string::npos) << boxes[0];
      }
      // Without a report the answer is the same and nothing is shown.
      messages.clear();
      EXPECT_EQ(file(c.type).CheckField(f.number(c.field), false), framework::FieldCheck::invalid);
      EXPECT_TRUE(shown().empty());
    }
  }
  // Fields without a check are valid whatever they hold.
  fields(T::Payer).set_integer("NUMBERONFILE", -5);
  // Although -5 makes no sense as a count, it passes: the check answers only for fields that have
  // a rule.
  EXPECT_EQ(file(T::Payer).CheckField(fields(T::Payer).number("NUMBERONFILE"), true), framework::FieldCheck::valid);
}

// Follows the fallback of an open that is refused write access. Another process holds the file, so
// the sharing conflict is a real one and not a planned error.
TEST_F(FileObjects, FileHeldByAnotherOpenerIsTriedTwiceWithRecoverThenReadOnly) {
  DictionaryFile& payer = file(T::Payer);
  // The first open creates the file, so that the station has something to hold. It is closed again
  // before the station opens it, so this process does not stand in the way.
  ASSERT_EQ(payer.Open(), 0);
  payer.Close();
  // Another station keeps the payer file open for writing and denies writers.
  fakes::DrvshStation station(data.path());
  ASSERT_TRUE(station.running());
  ASSERT_EQ(station.ask("open T4EP150.BQT\\!HOLDER 22").value_or(""), "ok");

  // Forgets the calls made while setting up, so that the trace below holds only those of the open
  // under test.
  tap().reset();
  messages.clear();
  ASSERT_EQ(payer.Open(), 0);
  EXPECT_TRUE(payer.ReadOnly());
  // Reduces the tapped calls to opens and sends, in the order they were made, so that one
  // comparison checks both the order and the results.
  std::vector<std::string> seen;
  for (const fakes::TappedCall& c : tap().calls()) {
    if (c.operation == FileOperation::Open)
      seen.push_back("OPEN " + std::to_string(c.slot0) + " -> " + std::to_string(c.error));
    if (c.operation == FileOperation::Send) seen.push_back("SEND " + c.sent);
  }
  // The open with 66 is refused with error 5, the recover string is sent, and the same open is
  // refused again. The open with 64 then succeeds and leaves the file read-only. Open() therefore
  // returns 0, and the user sees a single message.
  EXPECT_EQ(seen, (std::vector<std::string>{"OPEN 66 -> 5", "SEND Recover=10", "OPEN 66 -> 5", "OPEN 64 -> 0"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Access Denied|Could not get write access to " + data.file("T4EP150.BQT") +
                            " so trying read-only.");
  payer.Close();
}

// Makes a folder read-only for this process for the guard's life: its
// permissions (and its files') for an ordinary user, a read-only bind mount over it for root
// (whom permissions do not stop). valid() is false where neither works.
class ReadOnlyFolder {
 public:
  // An ordinary user loses write permission on the files directly in the folder and then on the
  // folder itself; the walk does not go into subfolders. Root gets a mount of the folder over
  // itself. The two flags record which way worked, for the destructor and valid().
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    if (::geteuid() != 0) {
      for (const auto& entry : std::filesystem::directory_iterator(path)) ::chmod(entry.path().c_str(), 0444);
      chmodded_ = ::chmod(path.c_str(), 0555) == 0;
    } else if (::mount(path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      // Set as soon as the bind works, so the destructor unmounts it even if the remount below
      // fails. The remount is a separate call because Linux ignores the read-only flag while it
      // makes a bind mount.
      mounted_ = true;
      ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr);
    }
  }
  // Undoes only the step that was recorded as done. MNT_DETACH lets the unmount go through even
  // while a file below it is still open. The permissions go back to fixed values, 0755 and 0644,
  // not to what they were before.
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (chmodded_) {
      ::chmod(path_.c_str(), 0755);
      for (const auto& entry : std::filesystem::directory_iterator(path_)) ::chmod(entry.path().c_str(), 0644);
    }
  }
  // Tests the effect and not just the calls: a remount that failed leaves the folder writable, and
  // this then answers false.
  bool valid() const { return (mounted_ || chmodded_) && !platform::folder_writable(path_ + "/"); }

 private:
  std::string path_;
  bool mounted_ = false;
  bool chmodded_ = false;
};

// Checks three things about a folder without write access: its files still open and can be read,
// the user is told once and not per file, and an insert is refused at once.
TEST_F(FileObjects, AFolderThatCannotBeWrittenIsSaidOnceAndItsFilesAreStillRead) {
  for (T type : {T::Payer, T::Employee}) {
    // Each table needs one record for the reads below, and it has to be written before the folder
    // is locked.
    ASSERT_EQ(file(type).Open(), 0);
    ASSERT_EQ(file(type).PrimeRecord(), 0);
    ASSERT_EQ(file(type).Insert(), 0);
    file(type).Close();
  }
  // The guard is made after the files are closed and lives until the test ends, so the permissions
  // come back even when an assertion or the skip below leaves early.
  ReadOnlyFolder read_only(data.path());
  if (!read_only.valid()) GTEST_SKIP() << "this system cannot make a folder read-only for the test";
  // Clears what is remembered about folders already reported, so the count of messages does not
  // depend on earlier tests. The call at the end does the same for later ones.
  framework::ForgetReadOnlyFolders();
  messages.clear();

  // A browse's opens, and the next browse's.
  for (int browse = 0; browse < 2; ++browse) {
    for (T type : {T::Payer, T::Employee}) {
      ASSERT_EQ(file(type).Open(), 0);
      EXPECT_TRUE(file(type).ReadOnly());
      // Puts the file at its start in record order, so that TryNext reads the record inserted
      // above.
      runtime::file_set(file(type).File());
      EXPECT_EQ(file(type).TryNext(), 0) << "the record is read";
    }
    for (T type : {T::Payer, T::Employee}) file(type).Close();
  }
  // Two files opened in two rounds make four read-only opens, yet there is one box.
  ASSERT_EQ(shown().size(), 1u) << shown().back();
  EXPECT_EQ(shown()[0], "Access Denied|The folder " + data.path() +
                            "/ cannot be written: its files are opened read-only.\n"
                            "Nothing can be added, changed or deleted there.");

  // An insert is refused before a number is asked for: no "Try Again?".
  ASSERT_EQ(file(T::Payer).Open(), 0);
  messages.clear();
  // The messages were cleared after the open, so the one box checked below comes from PrimeRecord
  // alone.
  EXPECT_EQ(file(T::Payer).PrimeRecord(), runtime::kAccessDenied);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "Access Denied|Nothing can be added: the folder " + data.path() + "/ cannot be written.");
  file(T::Payer).Close();
  framework::ForgetReadOnlyFolders();
}

// Here the holder denies readers as well, so the read-only fallback fails too and the open ends in
// an error.
TEST_F(FileObjects, FileThatCannotBeOpenedAtAllEndsWithFileAccessError) {
  DictionaryFile& payer = file(T::Payer);
  ASSERT_EQ(payer.Open(), 0);
  payer.Close();
  fakes::DrvshStation station(data.path());
  ASSERT_EQ(station.ask("open T4EP150.BQT\\!HOLDER 12").value_or(""), "ok");  // deny all
  tap().reset();
  messages.clear();
  EXPECT_EQ(payer.Open(), runtime::kAccessDenied);
  // A failed open must not count as a use; the caller owes no Close() for it.
  EXPECT_EQ(payer.UseCount(), 0);
  // Two attempts with write access, before and after the recover string, and one read-only
  // attempt.
  EXPECT_EQ(tap().calls(FileOperation::Open).size(), 3u);
  // Only the second box is compared, the one that reports the final failure.
  ASSERT_EQ(shown().size(), 2u);
  // rfind with position 0 can match only at the very start, so this is a test for a prefix. The
  // rest of the message is left open.
  EXPECT_EQ(shown()[1].rfind("File Access Error|File " + data.file("T4EP150.BQT") + " could not be opened.", 0), 0u)
      << shown()[1];
  // The whole list is compared, so a second halt would fail the test as surely as none.
  EXPECT_EQ(halted, std::vector<int>{26});
}

// Covers both answers to a missing file: some tables are created empty on opening, others must
// already exist and fail with kFileNotFound.
TEST_F(FileObjects, MissingFilesAreCreatedWhereTheTableSaysAndRefusedElsewhere) {
  // Created: the data files in the data directory, the fixed-name tables in
  // the start directory.
  for (auto [type, where] : std::vector<std::pair<T, std::string>>{{T::Payer, data.file("T4EP150.BQT")},
                                                                    {T::Employee, data.file("T4EC150.BQT")},
                                                                    {T::Users, work.file("USERS.BQT")},
                                                                    {T::TagFile_, work.file("TAGFILE_.BQT")},
                                                                    {T::Transmitter, work.file("Transmtr.BQT")}}) {
    SCOPED_TRACE(where);
    // Each table is opened for the first time here, and the file must then exist under exactly the
    // path in the list. A table made in the wrong directory would fail.
    ASSERT_EQ(file(type).Open(), 0);
    EXPECT_TRUE(std::filesystem::exists(where));
    file(type).Close();
  }
  EXPECT_TRUE(halted.empty());
  // Refused: the shipped Lookup table and the prior year's files are never made.
  for (T type : {T::Lookup, T::Payer2014}) {
    SCOPED_TRACE(std::string(record_type(type).name));
    // Both lists are emptied for each type, because the checks below expect exactly one box and
    // one halt from this open.
    messages.clear();
    halted.clear();
    EXPECT_EQ(file(type).Open(), runtime::kFileNotFound);
    EXPECT_EQ(file(type).UseCount(), 0);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].rfind("File Access Error|File ", 0), 0u) << shown()[0];
    EXPECT_NE(shown()[0].find("File Not Found"), std::string::npos) << shown()[0];
    EXPECT_EQ(halted, std::vector<int>{26});
  }
  // The refusal must leave nothing behind either: an empty file left by a failed open would be
  // found by the next one.
  EXPECT_FALSE(std::filesystem::exists(shipped.file("English.BQT")));
  EXPECT_FALSE(std::filesystem::exists(work.file("T4EP140.BQT")));
  expect_sound_table_files(data.path());
  expect_sound_table_files(work.path());
}

// Several users of one file object on a thread share one open file. Only the first Open() and the
// last Close() touch the disk; those between change the count.
TEST_F(FileObjects, UseCountsOpenOnceCloseAtTheLastAndNeverGoBelowZero) {
  DictionaryFile& users = file(T::Users);
  EXPECT_EQ(users.Close(), 0);  // nothing to give back
  ASSERT_EQ(users.Open(), 0);
  ASSERT_EQ(users.Open(), 0);
  EXPECT_EQ(users.UseCount(), 2);
  std::size_t opened = 0;
  // Counts only the opens that succeeded, so a failed attempt on the way does not pass for a
  // second open.
  for (const fakes::TappedCall& c : tap().calls(FileOperation::Open)) opened += c.error == 0 ? 1 : 0;
  EXPECT_EQ(opened, 1u);
  users.Close();
  // The count has gone from 2 to 1, so the file must still be open.
  EXPECT_EQ(tap().calls(FileOperation::Close, "USERS.BQT").size(), 0u);
  users.Close();
  // One close too many: the call before it took the count from 1 to 0 and closed the file, and
  // this one must neither go to -1 nor close it again.
  users.Close();
  EXPECT_EQ(users.UseCount(), 0);
  EXPECT_EQ(tap().calls(FileOperation::Close).size(), 1u);
}

// A number must not return after its record is deleted, since other records may still refer to it.
TEST_F(FileObjects, AutoNumbersAreNeverGivenTwiceEvenAfterADelete) {
  DictionaryFile& users = file(T::Users);
  ASSERT_EQ(users.Open(), 0);
  // Adds one user and returns the number it was given. It uses EXPECT because the ASSERT macros
  // return without a value, which does not compile in a function that returns one.
  auto add = [&](std::string_view name) {
    EXPECT_EQ(users.PrimeRecord(), 0);
    users.Fields().set_text("USERNAME", name);
    EXPECT_EQ(users.Insert(), 0);
    return users.Fields().integer("AUTOINC");
  };
  EXPECT_EQ(add("ANN"), 1);
  EXPECT_EQ(add("BOB"), 2);
  EXPECT_EQ(add("CAL"), 3);
  // The highest is deleted: its number stays used.
  users.Fields().set_integer("AUTOINC", 3);
  // Fetches CAL by the number 3 set above, so that the delete that follows acts on that record.
  ASSERT_EQ(users.TryFetch(users.Key("KEYAUTOINC")), 0);
  ASSERT_EQ(users.DeleteRecord(), 0);
  // The highest number left in the table is 2, so numbering from the highest record would give 3
  // again. Getting 4 shows that the counter is kept apart from the records.
  EXPECT_EQ(add("DEE"), 4);
  users.Close();
  // Another opener later, as another station would: it goes on from there.
  ASSERT_EQ(users.Open(), 0);
  // The file was closed and opened again in between, so the 5 must come from a counter stored in
  // the file and not from memory.
  EXPECT_EQ(add("EVE"), 5);
  users.Close();
  expect_sound_table_files(work.path());
}

// The second name differs from the first only in letter case. Insert must return the duplicate
// error and name the key that was hit.
TEST_F(FileObjects, DuplicateKeyIsRefusedWithTheKeyNamed) {
  DictionaryFile& users = file(T::Users);
  ASSERT_EQ(users.Open(), 0);
  ASSERT_EQ(users.PrimeRecord(), 0);
  users.Fields().set_text("USERNAME", "ANN");
  ASSERT_EQ(users.Insert(), 0);
  ASSERT_EQ(users.PrimeRecord(), 0);
  users.Fields().set_text("USERNAME", "ann");  // the key ignores letter case
  messages.clear();
  EXPECT_EQ(users.Insert(), runtime::kCreatesDuplicateKey);
  EXPECT_EQ(shown(), std::vector<std::string>{
                         "Duplicate Key Error|Adding this record creates a duplicate entry for the key: USR:KeyUserName"});
  // The refused record must not have been added, not even in part.
  EXPECT_EQ(runtime::file_records(users.File()), 1);
  users.Close();
}

// Each setter is given a value that fits and then one that does not. A refused value returns
// false, and the field must still hold the earlier one.
TEST_F(FileObjects, ValuesTooWideForTheirFieldAreRefusedAndLeaveTheFieldAsItWas) {
  const RecordView payer = fields(T::Payer);
  ASSERT_TRUE(payer.set_integer("NUMBERONFILE", 32767));
  EXPECT_FALSE(payer.set_integer("NUMBERONFILE", 32768));  // a SHORT never wraps
  EXPECT_EQ(payer.integer("NUMBERONFILE"), 32767);
  const RecordView emp = fields(T::Employee);
  // The setter limits a value only by the width of the field, so 255 is taken here. The range 0 to
  // 100 for this field belongs to CheckField.
  ASSERT_TRUE(emp.set_integer("T4E_07_REPAYMENTRATE", 255));
  EXPECT_FALSE(emp.set_integer("T4E_07_REPAYMENTRATE", 256));  // a BYTE never goes modulo 256
  EXPECT_FALSE(emp.set_integer("T4E_07_REPAYMENTRATE", -1));
  EXPECT_EQ(emp.integer("T4E_07_REPAYMENTRATE"), 255);
  const runtime::Decimal fits = *runtime::Decimal::parse("99999.99");
  ASSERT_TRUE(emp.set_decimal("T4E_30_TOTALREPAYMENT", fits));  // DECIMAL(5,2)
  EXPECT_FALSE(emp.set_decimal("T4E_30_TOTALREPAYMENT", *runtime::Decimal::parse("10000000.00")));
  // Compared with the value that was accepted, to show that the refused number was neither cut
  // down nor stored in part.
  EXPECT_EQ(emp.decimal("T4E_30_TOTALREPAYMENT"), fits);
  ASSERT_TRUE(emp.set_text("PROV", "ON"));
  EXPECT_FALSE(emp.set_text("PROV", "ONT"));
  EXPECT_TRUE(emp.set_text("PROV", "QC   "));  // only blanks would be cut
  // The blanks are gone when the field is read back: five characters went in and two come out.
  EXPECT_EQ(emp.text("PROV"), "QC");
}

// Uses the real Lookup table that ships with the program, in both languages. Stored records refer
// to its entries by number, so a number must mean the same province in each.
TEST_F(FileObjects, ShippedLookupOpensReadOnlyBesideTheProgramInEitherLanguage) {
  // Points the program directory at the built program, where the shipped table lies.
  platform::set_program_dir(BRENVIK_BIN_DIR);
  DictionaryFile& lookup = file(T::Lookup);
  // The key is built from topic and code, so both fields are set before the fetch. The fetch then
  // fills the record, from which the number and the description are returned.
  auto province = [&](std::string_view code) {
    lookup.Fields().set_integer("TOPIC", 4);
    lookup.Fields().set_text("ABBREVIATION", code);
    EXPECT_EQ(lookup.TryFetch(lookup.Key("KEY_CODE")), 0) << code;
    return std::make_pair(lookup.Fields().integer("AUTOINC"), lookup.Fields().text("DESC"));
  };
  ASSERT_EQ(lookup.Open(), 0);
  EXPECT_TRUE(lookup.ReadOnly());
  const auto [bc, bc_english] = province("BC");
  EXPECT_EQ(bc, 183);
  EXPECT_EQ(province("QC").first, 190);
  // Read-only: nothing is written to the shipped data.
  EXPECT_NE(lookup.TryUpdate(), 0);
  lookup.Close();

  // The name is changed while the file is closed, and the next Open() picks it up.
  globals().lookup_file_name.set("French.BQT");
  ASSERT_EQ(lookup.Open(), 0);
  const auto [bc_again, bc_french] = province("BC");
  EXPECT_EQ(bc_again, 183);  // records keep their numbers across the switch
  // The description has to differ, or the test could not tell that the other file was really
  // opened.
  EXPECT_NE(bc_french, bc_english);
  lookup.Close();
  // Opening this table read-only is its normal state, so unlike a data file it raises no notice.
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace brenvik::dictionary::testing

namespace brenvik::dictionary::testing {
namespace {

// A counter that cannot be had raises "Auto Increment Error ... Try Again?";
// before, the answer was ignored and the numbering failed either way.
TEST_F(FileObjects, TheAnswerToTryAgainIsHonouredWhenTheCounterIsHeld) {
  // The expected value is what PrimeRecord() returns once the user has answered.
  struct Case {
    unsigned answer;
    int expected;
  };
  // Yes starts the numbering again, and it succeeds because the three planned refusals are used up
  // by then. No ends it with the error that the counter gave.
  const Case cases[] = {{runtime::kButtonYes, 0}, {runtime::kButtonNo, runtime::kRecordAlreadyHeld}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    int asked = 0;
    // Answers in place of the user and counts the questions, so a numbering that asked twice, or
    // not at all, is noticed.
    framework::error_reporter().SetMessageBox([&](runtime::MessageBoxRequest request) {
      ++asked;
      EXPECT_EQ(request.title, "Auto Increment Error");
      return c.answer;
    });
    DictionaryFile& users = file(T::Users);
    ASSERT_EQ(users.Open(), 0);
    // The counter stays held through every wait of one numbering (three
    // tries), as when another station outholds them all.
    tap().plan({FileOperation::GetFileKey, "!AUTONUMBER", 0, runtime::kRecordAlreadyHeld, 3});
    EXPECT_EQ(users.PrimeRecord(), c.expected);
    tap().reset();
    EXPECT_EQ(asked, 1);
    if (c.expected == 0) {
      EXPECT_GT(users.Fields().integer("AUTOINC"), 0);
    }
    users.Close();
  }
}

TEST_F(FileObjects, ACounterHeldThroughOneWaitIsWaitedForAgainWithoutAsking) {
  int asked = 0;
  framework::error_reporter().SetMessageBox([&](runtime::MessageBoxRequest) {
    ++asked;
    return runtime::kButtonNo;
  });
  DictionaryFile& users = file(T::Users);
  ASSERT_EQ(users.Open(), 0);
  tap().plan({FileOperation::GetFileKey, "!AUTONUMBER", 0, runtime::kRecordAlreadyHeld, 2});
  EXPECT_EQ(users.PrimeRecord(), 0);
  tap().reset();
  EXPECT_EQ(asked, 0);
  // The two refused tries have used up no number: the first record still gets 1.
  EXPECT_EQ(users.Fields().integer("AUTOINC"), 1);
  users.Close();
}

// Reserving takes a block of numbers in one step of the counter, and the next records draw from
// that block without touching the counter again.
TEST_F(FileObjects, ReservedNumbersAreGivenInOrderWithOneStepOfTheCounter) {
  DictionaryFile& users = file(T::Users);
  ASSERT_EQ(users.Open(), 0);
  ASSERT_EQ(users.PrimeRecord(), 0);
  users.Fields().set_text("USERNAME", "ANN");
  ASSERT_EQ(users.Insert(), 0);
  // Clears the calls made for ANN, so the count below starts with the reservation.
  tap().reset();
  ASSERT_EQ(users.ReserveNumbers(3), 0);
  std::vector<std::int64_t> given;
  // Four names for three reserved numbers: the last one finds the block used up and must take a
  // number from the counter itself.
  for (const char* name : {"BOB", "CAL", "DEE", "EVE"}) {
    ASSERT_EQ(users.PrimeRecord(), 0);
    given.push_back(users.Fields().integer("AUTOINC"));
    users.Fields().set_text("USERNAME", name);
    ASSERT_EQ(users.Insert(), 0);
  }
  // ANN has 1, the block of three is 2 to 4, and EVE gets 5 from the counter.
  EXPECT_EQ(given, (std::vector<std::int64_t>{2, 3, 4, 5}));
  EXPECT_EQ(tap().calls(FileOperation::GetFileKey, "!AUTONUMBER").size(), 2u) << "the three reserved, then EVE's own";
  // Numbers reserved and not used are never given again.
  ASSERT_EQ(users.ReserveNumbers(4), 0);
  users.Close();
  ASSERT_EQ(users.Open(), 0);
  ASSERT_EQ(users.PrimeRecord(), 0);
  // After EVE's 5, the second block took 6 to 9. Closing the file gave up those numbers unused, so
  // the next record gets 10.
  EXPECT_EQ(users.Fields().integer("AUTOINC"), 10);
  users.Close();
  expect_sound_table_files(work.path());
}

}  // namespace
}  // namespace brenvik::dictionary::testing
