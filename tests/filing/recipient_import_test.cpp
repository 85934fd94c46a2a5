// Recipients of the current payer imported from the fixed-column file and
// the comma-separated export.

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "filing/transfers/import_fields.h"
#include "filing/transfers/recipient_import.h"
#include "platform/codepage.h"
#include "transfer_office.h"

namespace brenvik::filing::transfers::testing {
namespace {

// The tests write an import file, Drolm.prn in fixed columns or Wickgate.csv with commas, import
// it for the current payer, and compare the outcome with the rows read back. The import checks the
// whole file first and stores afterwards, so a refused file must leave the tables as they were.
// Records that cannot be imported show up in the notes and shortened values in the cuts; other
// refusals are told in the failure text. The fixture's payer starts with 7 recipients on file and
// 7 slips, which is why later counts are 7 plus what was stored. RecipientLimit builds on this
// fixture to test the highest count a payer may have.
class RecipientImport : public TransferOffice {
 protected:
  RecipientImport() {
    payer = add_payer("O'Brien & Co", "2015");
    // The import takes its payer from this global and refuses to run while it is 0.
    dictionary::globals().current_payer.store(payer);
  }
  TransferOutcome import(ImportSource source, FilingProgress* progress = nullptr) {
    NoProgress none;
    return ImportRecipients(source, progress ? *progress : none);
  }
  // Puts each note on a line of its own, so a test can compare the complete list as one text and
  // show it when a check fails.
  static std::string notes_of(const TransferOutcome& o) {
    std::string s;
    for (const std::string& n : o.notes) s += n + "\n";
    return s;
  }
  // The number add_payer gave; RecipientLimit uses it to find the payer's record again.
  std::int32_t payer = 0;
};

// Needs no office, since parse_amount works on the text alone. Blank text counts as 0. Commas are
// accepted only in front of full groups of three digits, and a decimal point needs one or two
// digits after it.
TEST(ImportAmounts, ThousandsCommasAndTwoDecimalsAtMost) {
  struct Case {
    const char* text;
    const char* value;  // nullptr: refused
  };
  // "12,34.00" fails because two digits follow the comma, "1,2345" because four do, and ",123"
  // because nothing stands before it. "12.5" comes back as "12.5", not padded to two decimals.
  const Case cases[] = {
      {"       1,234.50", "1234.50"}, {"12.5", "12.5"},       {"", "0"},          {"   ", "0"},
      {"1234567", "1234567"},       {"-3.00", "-3.00"},     {"1,234,567.01", "1234567.01"},
      {"12,34.00", nullptr},        {"1.234", nullptr},      {"12a", nullptr},  {"1,2345", nullptr},
      {".", nullptr},               {"1.", nullptr},         {",123", nullptr}, {"--1", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<runtime::Decimal> v = parse_amount(c.text);
    if (c.value == nullptr) {
      EXPECT_FALSE(v.has_value()) << c.text;
    } else {
      // Stops the test here when nothing was parsed, before the empty optional would be read.
      ASSERT_TRUE(v.has_value()) << c.text;
      EXPECT_EQ(v->to_string(), c.value) << c.text;
    }
  }
}

TEST_F(RecipientImport, TheSpecialFileGivesNamesCodesAndBoxesAsTheRulesSay) {
  // Three kinds of record: one with its fields filled, one whose name has no comma, and one with
  // blank fields. The provinces are given in other forms than the stored ones: pq becomes QC, LB
  // and NF both become NL.
  write_file("Drolm.prn",
             special_line("SMITH, JOHN", "12 Main St", "Montreal", "pq", "h3a1t1", "123-456-782", "1,234.50", "100.00") +
                 special_line("LONE", "", "St. John's", "LB", "A1C 5M2", "", "0.00", "0.00") +
                 special_line("DOE, JANE", "", "", "NF", "", "", "", ""));
  const TransferOutcome outcome = import(ImportSource::special);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.recipients, 3);
  EXPECT_TRUE(outcome.notes.empty()) << notes_of(outcome);
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].payer, payer);
  EXPECT_EQ(r[0].surname, "SMITH");
  EXPECT_EQ(r[0].given, "JOHN");
  EXPECT_EQ(r[0].name, "SMITH, JOHN");
  EXPECT_EQ(r[0].addr1, "12 Main St");
  EXPECT_EQ(r[0].prov, "QC");
  // The postal code is raised to capitals and gets its space: h3a1t1 is stored as H3A 1T1.
  EXPECT_EQ(r[0].pcode, "H3A 1T1");
  EXPECT_EQ(r[0].sin, 123456782);
  EXPECT_EQ(r[0].boxes.at("T4E_17_EMPLOYMENTBENEFITS"), "1234.50");
  // The one amount of 1,234.50 fills both box 17 and box 14; the second amount of the line goes to
  // box 22.
  EXPECT_EQ(r[0].boxes.at("T4E_14_TOTALBENEFITSPAID"), "1234.50");
  EXPECT_EQ(r[0].boxes.at("T4E_22_INCOMETAX"), "100.00");
  EXPECT_EQ(r[0].print, 1);
  EXPECT_NE(r[0].pdl_prov, 183) << "Quebec's own Lookup entry";
  EXPECT_EQ(r[0].country, "CAN");
  EXPECT_EQ(r[0].pdl_country, 4);
  EXPECT_EQ(r[1].surname, "LONE");
  EXPECT_EQ(r[1].given, "");
  EXPECT_EQ(r[1].name, "LONE");
  EXPECT_EQ(r[1].prov, "NL");
  EXPECT_EQ(r[1].print, 0) << "all amounts zero";
  EXPECT_EQ(r[2].prov, "NL");
  const std::vector<StoredPayer> p = payers();
  // All three recipients count as on file, but only SMITH has an amount above zero and so a slip:
  // 7 + 3 and 7 + 1.
  EXPECT_EQ(p[0].on_file, 7 + 3);
  EXPECT_EQ(p[0].slips, 7 + 1);
}

// The Lookup entry 183 is the one for BC, so the code and its entry must be replaced together.
TEST_F(RecipientImport, AnUnknownProvinceBecomesBritishColumbiaInCanada) {
  write_file("Drolm.prn", special_line("ROE, RAY", "", "", "XX", "", "", "5.00", ""));
  ASSERT_TRUE(import(ImportSource::special).ok());
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].prov, "BC");
  EXPECT_EQ(r[0].pdl_prov, 183);
  EXPECT_EQ(r[0].country, "CAN");
}

TEST_F(RecipientImport, AFileWithRecordsThatCannotBeImportedIsRefusedWholeAndEachIsNamed) {
  // Of the eight records, 2, 4 and 5 cause the refusal. Record 3 has an address that would only be
  // cut, record 6 an amount that still fits, and record 7 a SIN that would be stored as 0. ZZ,
  // unlike XX in the test before, is not replaced by BC.
  write_file("Drolm.prn",
             special_line("GOOD, ONE", "", "", "BC", "", "", "10.00", "") +
                 special_line("BAD, AMOUNT", "", "", "BC", "", "", "12,34.00", "") +
                 special_line("WIDE, ADDRESS", std::string(35, 'A'), "", "BC", "", "", "", "") +
                 special_line("NO, PLACE", "", "", "ZZ", "", "", "", "") +
                 special_line("BIG, AMOUNT", "", "", "BC", "", "", "123456789.00", "") +
                 special_line("BIG, TOTAL", "", "", "BC", "", "", "99,999.00", "") +
                 special_line("BAD, SIN", "", "", "BC", "", "123 456 789", "1.00", "") +
                 special_line("GOOD, TWO", "", "", "BC", "", "", "20.00", ""));
  const TransferOutcome outcome = import(ImportSource::special);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("nothing was imported"), std::string::npos) << outcome.failure;
  EXPECT_EQ(outcome.recipients, 0);
  const std::string notes = notes_of(outcome);
  // The comparison is exact, so it also proves that records 3, 6 and 7 are not listed.
  EXPECT_EQ(notes,
            "Record 2: box 17 \"12,34.00\" is no amount; not importable.\n"
            "Record 4: the province ZZ does not go with the country CAN (Mismatched province and country); not importable.\n"
            "Record 5: the amount 123456789.00 does not fit its box; not importable.\n");
  EXPECT_TRUE(outcome.cuts.empty()) << "a refused file lists what to correct only";
  // The records without a fault, the first one included, are not stored either.
  EXPECT_TRUE(recipients().empty());
  EXPECT_EQ(payers()[0].on_file, 7);
}

// Where the import takes the first characters of a column, a longer value
// is cut, stored, and listed with what was kept; before, the whole file was
// refused for it.
TEST_F(RecipientImport, ValuesLongerThanWhatTheImportTakesAreCutAndEachCutIsListed) {
  write_file("Drolm.prn",
             special_line("LONG, ABCDEFGHIJKLMNOPQRSTUVWX", "12345 Long Address Line Going On Far", "Victoria", "bcx",
                          "v8v 2b2 xyz1", "", "1.00", "") +
                 special_line("SHORT, ONE", "1 Main St", "Victoria", "BC", "V8V2B2", "", "1.00", ""));
  write_file("Wickgate.csv", "0,Tremblay,Marie,5 Oak St,Victoria,ONT,K1A0B1-9999,1.00,0\n");
  const TransferOutcome special = import(ImportSource::special);
  ASSERT_TRUE(special.ok()) << special.failure;
  // Letters are raised to capitals before the cut, so bcx is listed as BCX. The first 30
  // characters of the address end in a space, which is dropped: what is kept has 29.
  EXPECT_EQ(special.cuts, (std::vector<std::string>{
                              "Record 1: the given name \"ABCDEFGHIJKLMNOPQRSTUVWX\" was cut to 20 characters: "
                              "\"ABCDEFGHIJKLMNOPQRST\".",
                              "Record 1: the address line \"12345 Long Address Line Going On Far\" was cut to 30 "
                              "characters: \"12345 Long Address Line Going\".",
                              "Record 1: the province \"BCX\" was cut to 2 characters: \"BC\".",
                              "Record 1: the postal code \"V8V 2B2 XYZ1\" was cut to 10 characters: \"V8V 2B2 XY\".",
                          }));
  const TransferOutcome wick = import(ImportSource::wickgate);
  ASSERT_TRUE(wick.ok()) << wick.failure;
  EXPECT_EQ(wick.cuts, (std::vector<std::string>{
                           "Record 1: the province \"ONT\" was cut to 2 characters: \"ON\".",
                           "Record 1: the postal code \"K1A0B1-9999\" was cut to 10 characters: \"K1A0B1-999\".",
                       }));
  const std::string box = outcome_box(wick, false).text;
  EXPECT_NE(box.find("Values cut to fit (record, field, what was kept):\nRecord 1: the province"), std::string::npos) << box;
  // The two imports add up: two recipients from the fixed-column file, then one from the export at
  // index 2.
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].given, "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(r[0].addr1, "12345 Long Address Line Going");
  EXPECT_EQ(r[0].prov, "BC");
  EXPECT_EQ(r[0].pcode, "V8V 2B2 XY");
  // A code of six characters gets its space and is not listed as cut.
  EXPECT_EQ(r[1].pcode, "V8V 2B2");
  EXPECT_EQ(r[2].prov, "ON");
  EXPECT_EQ(r[2].pcode, "K1A0B1-999") << "no six-character Canadian code: kept as it came";
}

TEST_F(RecipientImport, ASinThatFailsItsCheckIsStoredAsZeroAndNamed) {
  // For 123456789, doubling each second digit and adding up all digits gives 47; 123456782, used
  // in other tests, gives 40, and only a multiple of ten passes. The blank SIN of the first record
  // brings no note.
  write_file("Drolm.prn", special_line("GOOD, ONE", "", "", "BC", "", "", "10.00", "") +
                              special_line("BAD, SIN", "", "", "BC", "", "123 456 789", "1.00", "") +
                              special_line("ODD, SIN", "", "", "BC", "", "12A-456-789", "1.00", ""));
  const TransferOutcome outcome = import(ImportSource::special);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.recipients, 3);
  // The two faults are told apart, a number that fails the check and a text that is no number, but
  // neither keeps the recipient out.
  EXPECT_EQ(notes_of(outcome),
            "Record 2: the SIN 123 456 789 fails its check; stored with SIN 0.\n"
            "Record 3: the SIN \"12A-456-789\" is no number; stored with SIN 0.\n");
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[1].name, "BAD, SIN");
  EXPECT_EQ(r[1].sin, 0);
  EXPECT_EQ(r[2].sin, 0);
}

TEST_F(RecipientImport, TheExportGivesItsNineColumns) {
  // The quotes keep the comma of 1,000.00 inside one column. Lines may end in CR LF or in LF
  // alone, and the empty line between the two is not counted as a record.
  write_file("Wickgate.csv",
             "123456782,Tremblay,Marie,5 Oak St,Victoria,bc,v8v2b2,\"1,000.00\",250.00\r\n"
             "\r\n"
             "0,Nguyen,,1 Pike Pl,Seattle,WA,98101-1234,0,0\n");
  const TransferOutcome outcome = import(ImportSource::wickgate);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(outcome.recipients, 2);
  EXPECT_TRUE(outcome.notes.empty()) << notes_of(outcome);
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].name, "Tremblay, Marie");
  EXPECT_EQ(r[0].sin, 123456782);
  EXPECT_EQ(r[0].prov, "BC");
  EXPECT_EQ(r[0].pdl_prov, 183);
  EXPECT_EQ(r[0].pcode, "V8V 2B2");
  EXPECT_EQ(r[0].boxes.at("T4E_17_EMPLOYMENTBENEFITS"), "1000.00");
  // The last column goes to box 20 here, where the fixed-column file fills box 22. Box 14 repeats
  // box 17 and does not add box 20: 1000.00, not 1250.00.
  EXPECT_EQ(r[0].boxes.at("T4E_20_TUITIONTAXABLE"), "250.00");
  EXPECT_EQ(r[0].boxes.at("T4E_14_TOTALBENEFITSPAID"), "1000.00");
  EXPECT_EQ(r[0].print, 1);
  EXPECT_EQ(r[1].pcode, "98101-1234") << "a code that is no Canadian one is kept whole";
  EXPECT_EQ(r[1].print, 0);
}

TEST_F(RecipientImport, AMalformedExportRecordRefusesTheFileAndIsNamedByItsLine) {
  struct Case {
    const char* bad;
    const char* says;
  };
  // A record must have nine columns, and a SIN of ten digits is too wide. A given name of 21
  // characters is refused here, while the fixed-column import cuts it to 20.
  const Case cases[] = {
      {"123456782,TooFew,Columns\n", "line 2"},
      {"1234567820,Wide,Sin,,,BC,,1.00,0\n", "line 2"},
      {"123456782,\"Unclosed,One,,,BC,,1.00,0\n", "column 2"},  // the quote runs to the end
      {"123456782,Too,Many,,,BC,,1.00,0,extra\n", "line 2"},
      {"123456782,Wide,ABCDEFGHIJKLMNOPQRSTU,,,BC,,1.00,0\n", "line 2"},  // a given name of 21
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    write_file("Wickgate.csv", std::string("123456782,Good,One,,,BC,,1.00,0\n") + c.bad + "123456782,Good,Two,,,BC,,1.00,0\n");
    const TransferOutcome outcome = import(ImportSource::wickgate);
    EXPECT_EQ(outcome.end, TransferEnd::failed);
    // One note is expected even for the unclosed quote, which swallows the third record too. The
    // check must also stop the test before notes[0] is read from an empty list.
    ASSERT_EQ(outcome.notes.size(), 1u) << notes_of(outcome);
    EXPECT_NE(outcome.notes[0].find("Record 2: "), std::string::npos) << notes_of(outcome);
    EXPECT_NE(outcome.notes[0].find(c.says), std::string::npos) << notes_of(outcome);
    EXPECT_TRUE(recipients().empty());
  }
}

TEST_F(RecipientImport, AMissingFileSaysSoAndStoresNothing) {
  const TransferOutcome outcome = import(ImportSource::wickgate);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find(work.file("Wickgate.csv") + " is not there"), std::string::npos) << outcome.failure;
  EXPECT_TRUE(halted.empty()) << "a missing file must not end the program";
  EXPECT_TRUE(recipients().empty());
  EXPECT_EQ(payers()[0].on_file, 7);
}

// A link planted in the data folder under an import file's name would import
// whatever the user can read: it is refused, saying so, and nothing stored.
TEST_F(RecipientImport, ALinkUnderAnImportFilesNameIsRefusedSayingSo) {
  brenvik::testing::TempDir elsewhere;
  // Both texts would import without complaint if they were plain files, so the link is the only
  // cause for the refusal.
  const struct {
    ImportSource source;
    const char* file;
    std::string text;
  } cases[] = {
      {ImportSource::wickgate, "Wickgate.csv", "123456782,Tremblay,Marie,5 Oak St,Victoria,BC,V8V2B2,100.00,0\n"},
      {ImportSource::special, "Drolm.prn", special_line("SMITH, JOHN", "", "", "BC", "", "", "1.00", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string target = elsewhere.file(c.file);
    // The stream closes at the end of this statement, so the target is complete before the link to
    // it is made.
    std::ofstream(target, std::ios::binary) << c.text;
    ASSERT_EQ(::symlink(target.c_str(), work.file(c.file).c_str()), 0);
    const TransferOutcome outcome = import(c.source);
    EXPECT_EQ(outcome.end, TransferEnd::failed);
    EXPECT_NE(outcome.failure.find(work.file(c.file) + " is a link, not a file of the data folder"), std::string::npos)
        << outcome.failure;
    EXPECT_TRUE(recipients().empty()) << "nothing stored";
    // Takes away the link itself, not the file it points to.
    std::filesystem::remove(work.file(c.file));
  }
}

TEST_F(RecipientImport, WithoutACurrentPayerNothingIsImported) {
  // The file is a good one, so the refusal can only come from the payer number 0 set below.
  write_file("Drolm.prn", special_line("SMITH, JOHN", "", "", "BC", "", "", "1.00", ""));
  dictionary::globals().current_payer.store(0);
  const TransferOutcome outcome = import(ImportSource::special);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("no payer is current"), std::string::npos);
  EXPECT_TRUE(recipients().empty());
}

// The import does not compare with recipients already stored, so the same line gives a second
// recipient under a new number, and the payer's count goes 7 + 1 + 1 = 9.
TEST_F(RecipientImport, ImportingTwiceGivesEveryoneTwice) {
  write_file("Drolm.prn", special_line("SMITH, JOHN", "", "", "BC", "", "", "1.00", ""));
  ASSERT_TRUE(import(ImportSource::special).ok());
  ASSERT_TRUE(import(ImportSource::special).ok());
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_NE(r[0].number, r[1].number);
  EXPECT_EQ(payers()[0].on_file, 9);
}

TEST_F(RecipientImport, ACancelKeepsTheWholeRecordsReadBeforeItAndCountsThem) {
  std::string text;
  for (int i = 0; i < 5; ++i) text += special_line("R" + std::to_string(i) + ", X", "", "", "BC", "", "", "1.00", "");
  write_file("Drolm.prn", text);
  {
    // A cancel during the check comes before the first add, so nothing is stored and the same file
    // can be used again for the second half of the test.
    CancelAt cancel(2);  // while the file is checked
    const TransferOutcome outcome = import(ImportSource::special, &cancel);
    EXPECT_EQ(outcome.end, TransferEnd::cancelled);
    EXPECT_EQ(outcome.recipients, 0);
    EXPECT_TRUE(recipients().empty());
  }
  // The check asks six times (five records and the end), then the store
  // before each record: the ninth call comes before the third record.
  CancelAt cancel(9);
  const TransferOutcome outcome = import(ImportSource::special, &cancel);
  EXPECT_EQ(outcome.end, TransferEnd::cancelled);
  // Calls seven and eight let records one and two through, and the ninth stops the third.
  EXPECT_EQ(outcome.recipients, 2);
  EXPECT_EQ(recipients().size(), 2u);
  // The payer's count is brought up to date on a cancel as well: 7 + 2 = 9.
  EXPECT_EQ(payers()[0].on_file, 9);
}

TEST_F(RecipientImport, AFailedAddTakesBackTheRecordsNotYetCommittedAndCountsOnlyTheStored) {
  std::string text;
  for (int i = 0; i < 105; ++i) text += special_line("R" + std::to_string(i) + ", X", "", "", "BC", "", "", "1.00", "");
  write_file("Drolm.prn", text);
  // The first 102 adds succeed and the 103rd fails. Records are committed by the hundred, so 101
  // and 102 are taken back and 100 remain.
  tap().plan({runtime::FileOperation::Add, "T4EC150.BQT", 102, 90});
  const TransferOutcome outcome = import(ImportSource::special);
  tap().reset();
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_EQ(outcome.recipients, 100);
  EXPECT_EQ(recipients().size(), 100u);
  // The payer's count follows the committed records, 7 + 100, and not the 102 that had been added
  // for a while.
  EXPECT_EQ(payers()[0].on_file, 107);
  EXPECT_NE(outcome_box(outcome, false).text.find("Stored: 0 payer(s), 100 recipient(s)."), std::string::npos);
  // Where to go on: the stored records are the first of the file.
  EXPECT_NE(outcome.failure.find("Records 1 to 100 of the file were stored; the records after 100 were not."),
            std::string::npos)
      << outcome.failure;
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

namespace brenvik::filing::transfers::testing {
namespace {

class RecipientLimit : public RecipientImport {
 protected:
  // Changes only the stored count and adds no recipients, so a test can come close to the limit
  // without writing thousands of records. The payer's record is fetched whole by its number first,
  // so that the update leaves its other fields as they were.
  void set_on_file(std::int64_t count) {
    dictionary::DictionaryFile& p = file(RecordType::Payer);
    ASSERT_EQ(p.Open(), 0);
    // The record is emptied before the key field is set, so the fetch starts from the payer number
    // alone.
    runtime::file_clear(p.File());
    p.Fields().set_integer("AUTOINC", payer);
    ASSERT_EQ(p.TryFetch(p.Key("KEYAUTOINC")), 0);
    p.Fields().set_integer("NUMBERONFILE", count);
    ASSERT_EQ(p.Update(), 0);
    p.Close();
  }
  void write_lines(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += special_line("R" + std::to_string(i) + ", X", "", "", "BC", "", "", "1.00", "");
    write_file("Drolm.prn", text);
  }
};

// Before, the file was stored up to the limit and the run stopped there,
// leaving part of it in and no way to go on.
TEST_F(RecipientLimit, AFileThatWouldPassThePayersLimitIsRefusedWholeNamingTheLimit) {
  // The count starts at 32,617. With 151 more it would be 32,768, one above the limit, so the file
  // must be refused before its first record is stored.
  set_on_file(32767 - 150);
  write_lines(151);
  const TransferOutcome outcome = import(ImportSource::special);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("nothing was imported"), std::string::npos) << outcome.failure;
  EXPECT_NE(outcome.failure.find("32,767"), std::string::npos) << outcome.failure;
  EXPECT_EQ(outcome.recipients, 0);
  // Only the count was raised beforehand, so an empty table means that none of the 151 records
  // went in.
  EXPECT_TRUE(recipients().empty());
  EXPECT_EQ(payers()[0].on_file, 32767 - 150);
}

TEST_F(RecipientLimit, AFileThatReachesTheLimitExactlyIsStored) {
  // 32,617 + 150 is exactly 32,767: the limit itself is still allowed. The 150 records also go
  // past the first commit at 100, so the count has to stay right over more than one.
  set_on_file(32767 - 150);
  write_lines(150);
  const TransferOutcome outcome = import(ImportSource::special);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  EXPECT_EQ(recipients().size(), 150u);
  EXPECT_EQ(payers()[0].on_file, 32767);
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing

namespace brenvik::filing::transfers::testing {
namespace {

// Before, a UTF-8 file was stored as its bytes ("CÃ´tÃ©") and reported
// completed, and one with a byte-order mark was refused for its first
// column.
TEST_F(RecipientImport, AUtf8FileIsConvertedAndAWindows1252FileIsReadAsItIs) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The literal is split after \xA9 because a hex escape runs on over all hex digits that follow,
  // and the b, e and c of "bec" would be taken into it.
  const std::string row = "123456782,C\xC3\xB4t\xC3\xA9,Fran\xC3\xA7oise,5 Rue \xC3\x89mile,Qu\xC3\xA9" "bec,QC,g1r4p3,1.00,0\r\n";
  // The same record in three encodings: the accented e is the two bytes C3 A9 in UTF-8 and the
  // single byte E9 in Windows-1252.
  const Case cases[] = {
      {"UTF-8", row},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + row},
      {"Windows-1252", "123456782,C\xF4t\xE9,Fran\xE7oise,5 Rue \xC9mile,Qu\xE9" "bec,QC,g1r4p3,1.00,0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Recipients pile up over the cases, so each case expects one more than before and looks at
    // the last one.
    const std::size_t before = recipients().size();
    write_file("Wickgate.csv", c.bytes);
    const TransferOutcome outcome = import(ImportSource::wickgate);
    ASSERT_TRUE(outcome.ok()) << outcome.failure;
    const std::vector<StoredRecipient> r = recipients();
    ASSERT_EQ(r.size(), before + 1);
    // What is stored is Windows-1252 whichever encoding the file had.
    EXPECT_EQ(r.back().surname, "C\xF4t\xE9");
    EXPECT_EQ(r.back().name, "C\xF4t\xE9, Fran\xE7oise");
    EXPECT_EQ(r.back().addr1, "5 Rue \xC9mile");
    EXPECT_EQ(r.back().sin, 123456782) << "the first column is read whole, mark or not";
  }
  // The converted copy is gone with the run.
  for (const auto& entry : std::filesystem::directory_iterator(work.path()))
    EXPECT_EQ(entry.path().filename().string().find(".Wickgate"), std::string::npos) << entry.path();
}

TEST_F(RecipientImport, AUtf8FixedColumnFileKeepsItsColumnsInPlace) {
  // The columns are counted in letters: in UTF-8 each accented letter takes
  // two bytes, so read as bytes every column after it would shift.
  const std::string line = special_line("B\xC9LANGER, H\xC9L\xC8NE", "12 All\xE9" "e des \xC9rables", "Montr\xE9" "al", "QC",
                                        "H3A1T1", "123-456-782", "1,234.50", "10.00");
  // The line is laid out with one byte per letter and converted afterwards. Montr\xE9al then takes
  // nine bytes for its eight letters, while the columns still start at the same letter.
  write_file("Drolm.prn", platform::cp1252_to_utf8(line));
  const TransferOutcome outcome = import(ImportSource::special);
  ASSERT_TRUE(outcome.ok()) << outcome.failure;
  const std::vector<StoredRecipient> r = recipients();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].surname, "B\xC9LANGER");
  EXPECT_EQ(r[0].city, "Montr\xE9" "al");
  // The fields from here on lie behind the accented ones in the line, so they come out right only
  // if the columns are counted after the conversion.
  EXPECT_EQ(r[0].prov, "QC");
  EXPECT_EQ(r[0].pcode, "H3A 1T1");
  EXPECT_EQ(r[0].sin, 123456782);
  EXPECT_EQ(r[0].boxes.at("T4E_17_EMPLOYMENTBENEFITS"), "1234.50");
  EXPECT_EQ(r[0].boxes.at("T4E_22_INCOMETAX"), "10.00");
}

TEST_F(RecipientImport, ALetterWithoutAWindows1252FormRefusesTheFileNamingTheRecordAndTheLetter) {
  write_file("Wickgate.csv",
             "0,Tremblay,Marie,,,QC,,1.00,0\n"
             "\n"
             "0,Nowak,\xC5\x81ukasz,,,ON,,1.00,0\n");
  const TransferOutcome outcome = import(ImportSource::wickgate);
  EXPECT_EQ(outcome.end, TransferEnd::failed);
  EXPECT_NE(outcome.failure.find("nothing was imported"), std::string::npos) << outcome.failure;
  EXPECT_NE(outcome.failure.find("Record 2 (line 3): the letter \"\xC5\x81\" (U+0141) has no Windows-1252 form"),
            std::string::npos)
      << outcome.failure;
  // The first record could be converted, but it is not stored either.
  EXPECT_TRUE(recipients().empty());
}

}  // namespace
}  // namespace brenvik::filing::transfers::testing
