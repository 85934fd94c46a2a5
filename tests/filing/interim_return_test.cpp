// The interim return and the summary work file of a small office, byte by
// byte, and the payers a run accepts.

#include "filing/interim_return.h"
#include "filing/summary_work_file.h"
#include "small_office.h"

namespace brenvik::filing::testing {
namespace {

// The tests run RevCanMakeFile over the small office's stored payers, then cut the files it leaves
// into fixed-length records and compare them by offset, counted from 0. A return holds the
// transmitter's record, then for each payer its slips and its summary. Changes to payers and tags
// must be stored before the run, which reads them from the office's files. The helper here fills a
// text with blanks to a field's width; the text may not be longer than that width, as the unsigned
// difference would wrap.
std::string pad(const std::string& s, std::size_t n) { return s + std::string(n - s.size(), ' '); }

class InterimReturnTest : public SmallOffice {};

TEST_F(InterimReturnTest, TransmitterSlipAndSummaryRecordsOfAnOriginalReturn) {
  NoProgress none;
  InterimReturn built;
  const FilingResult r = RevCanMakeFile(request("1"), none, &built);
  ASSERT_TRUE(r.ok()) << r.reason;
  const std::vector<std::string> records = records_of(interim_path(), kInterimRecordLength);
  // 915, the three printed slips of O'Brien & Co, its summary; Northern Lights is amended.
  ASSERT_EQ(records.size(), 5u);
  // Leaving a payer out does not fail the run: the result is ok and the reason is told in
  // `skipped`.
  ASSERT_EQ(built.skipped.size(), 1u);
  EXPECT_EQ(built.skipped[0], "Payer Northern Lights Ltd (NORTH): its slips are of type Amended, and this return files "
                             "Original slips");

  const std::string t = records[0];
  // Offset 3 is the letter of the return's type, and the six digits from offset 13 count the
  // summaries: 000001 for the one payer filed.
  EXPECT_EQ(t.substr(0, 19), "915OMM1234561000001");
  EXPECT_EQ(t.substr(19, 30), pad("Brenvik Payroll Services", 30));
  EXPECT_EQ(t.substr(49, 30), std::string(30, ' '));
  EXPECT_EQ(t.substr(79, 30), pad("200 Granville St", 30));
  EXPECT_EQ(t.substr(139, 28), pad("Vancouver", 28));
  EXPECT_EQ(t.substr(167, 15), "BCCANV6C1S4    ");  // province and country from Lookup, code squeezed
  EXPECT_EQ(t.substr(182, 22), pad("Dana Smith", 22));
  EXPECT_EQ(t.substr(204, 11), "6045550123E");
  EXPECT_EQ(t.substr(215, 60), pad("dana@brenvik.example", 60));
  // 275 and 157 make 432, the record's length, so comparing to the end also proves that nothing
  // follows. The slip (345 + 87) and the summary (424 + 8) close the same way.
  EXPECT_EQ(t.substr(275), std::string(157, ' '));

  const std::string s = records[1];  // Tremblay
  EXPECT_EQ(s.substr(0, 36), "190" + pad("Tremblay", 20) + pad("Marie", 12) + "J");
  EXPECT_EQ(s.substr(36, 30), pad("5 Oak St", 30));
  EXPECT_EQ(s.substr(96, 28), pad("Victoria", 28));
  EXPECT_EQ(s.substr(124, 15), "BCCANV8V2B2    ");
  EXPECT_EQ(s.substr(139, 9), "123456782");
  EXPECT_EQ(s.substr(148, 20), pad("E001", 20));
  // The payer's own number, repeated on its slips and found again in the summary right after its
  // 391.
  EXPECT_EQ(s.substr(168, 15), "123456782RP0001");
  EXPECT_EQ(s.substr(183, 4), "O030");
  EXPECT_EQ(s.substr(187, 18), "000123450000100000");
  EXPECT_EQ(s.substr(205, 9), std::string(9, ' '));
  // Amounts are whole cents, filled with zeros and without a point, nine digits each on a slip:
  // 000123450 is 1,234.50 and 000100000 is 1,000.00.
  EXPECT_EQ(s.substr(214, 9), "000023450");
  EXPECT_EQ(s.substr(223, 18), std::string(18, ' '));
  EXPECT_EQ(s.substr(241, 20), "00001851800000000000");
  // The first six boxes of the other information above zero; box 36 is dropped.
  EXPECT_EQ(s.substr(261, 66),
            "18000001000" "24000000500" "26000002600" "27000002700" "30000003000" "33000003300");
  EXPECT_EQ(s.substr(327, 18), "000010000000005000");
  EXPECT_EQ(s.substr(345), std::string(87, ' '));

  const std::string n = records[2];  // Nguyen: USA from the Lookup entry, code not squeezed
  EXPECT_EQ(n.substr(124, 15), "WAUSA98101     ");
  EXPECT_EQ(n.substr(139, 9), "046454286");
  // Eleven bytes a pair, two for the box and nine for the cents: box 36 with 12.34. It appears on
  // this slip because fewer than six boxes come before it.
  EXPECT_EQ(n.substr(261, 11), "36000001234");
  EXPECT_EQ(n.substr(272, 11), "00000000000");  // pairs not filled

  const std::string z = records[3];
  // This slip has nine zeros where the other two carry a number; the field is never left blank.
  EXPECT_EQ(z.substr(139, 9), "000000000");
  EXPECT_EQ(z.substr(184, 3), "000");

  const std::string m = records[4];
  EXPECT_EQ(m.substr(0, 18), "391123456782RP0001");
  EXPECT_EQ(m.substr(18, 30), pad("O'Brien & Co", 30));
  EXPECT_EQ(m.substr(48, 30), pad("Fisheries <West>", 30));
  EXPECT_EQ(m.substr(78, 30), std::string(30, ' '));
  EXPECT_EQ(m.substr(108, 30), pad("12 Harbour Rd", 30));
  EXPECT_EQ(m.substr(168, 28), pad("Victoria", 28));
  EXPECT_EQ(m.substr(196, 15), "BCCANV8W1A1    ");
  EXPECT_EQ(m.substr(211, 22), pad("Pat O'Brien", 22));
  EXPECT_EQ(m.substr(233, 22), "2505550100201500000030");
  // From here the summary's totals take thirteen digits each, again in cents: 1,734.50 over the
  // three slips, which the reader of the work file gives back as totals[0].
  EXPECT_EQ(m.substr(255, 13), "0000000173450");
  EXPECT_EQ(m.substr(268, 13), "0000000100000");
  EXPECT_EQ(m.substr(281, 13), std::string(13, '0'));
  EXPECT_EQ(m.substr(294, 13), "0000000023450");
  EXPECT_EQ(m.substr(307, 13), std::string(13, '0'));
  EXPECT_EQ(m.substr(320, 13), "0000000010000");
  EXPECT_EQ(m.substr(333, 13), "0000000018518");
  EXPECT_EQ(m.substr(346, 13), "0000000002000");
  EXPECT_EQ(m.substr(359, 13), "0000000000500");  // box 24 from the recipients
  EXPECT_EQ(m.substr(372, 39), std::string(39, '0'));
  EXPECT_EQ(m.substr(411, 13), "0000000005000");
  EXPECT_EQ(m.substr(424), std::string(8, ' '));

  // The work file: the same summary and the program's own hundred bytes.
  const std::vector<std::string> sums = records_of(summary_path(), kSummaryRecordLength);
  ASSERT_EQ(sums.size(), 1u);
  EXPECT_EQ(sums[0].substr(0, 432), m);
  // The program's own part begins where the filed summary ends: 89 blanks, the payer's user id
  // filled to 8, and 3 more bytes make the hundred.
  EXPECT_EQ(sums[0].substr(432), std::string(89, ' ') + pad("OBRIEN", 8) + "001");
}

TEST_F(InterimReturnTest, AnAmendedReturnFilesTheAmendedPayerWithTheOperatorsContact) {
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("2"), none).ok());
  const std::vector<std::string> records = records_of(interim_path(), kInterimRecordLength);
  // The transmitter, two slips and the summary of Northern Lights; O'Brien's slips are of type "1"
  // and stay out.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].substr(0, 4), "915A");
  // Each accented letter is a single byte, so filling by bytes gives the field's true width. In
  // UTF-8 they would take two each and shift the columns after them.
  EXPECT_EQ(records[1].substr(0, 23), "190" + pad("C\xF4t\xE9", 20));
  EXPECT_EQ(records[1].substr(183, 1), "A");
  EXPECT_EQ(records[3].substr(211, 32), pad("Lee Wong", 22) + "6045550199");
  EXPECT_EQ(records[3].substr(359, 13), "0000000000800");
}

TEST_F(InterimReturnTest, ACancelledReturnIsSlipsCAndTransmitterA) {
  // Neither payer is stored as cancelled, so without this change the run would find nothing of
  // type "3" to file.
  edit_payer(obrien, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "3"); });
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("3"), none).ok());
  const std::vector<std::string> records = records_of(interim_path(), kInterimRecordLength);
  ASSERT_EQ(records.size(), 5u);
  // An amended return has the same A here; the slips' own letter is what tells a cancelled return
  // apart.
  EXPECT_EQ(records[0].substr(3, 1), "A");
  // Record 0 is the transmitter and record 4 the summary, so 1 to 3 are the slips.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(records[i].substr(183, 1), "C");
}

TEST_F(InterimReturnTest, PayersComeInTheOrderOfTheirSummaryNamesAndOtherYearsAreSkipped) {
  edit_payer(northern, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "1"); });
  // By name this payer would come first, so if the year were not checked it would show at the head
  // of the list.
  const std::int32_t old = add_payer("Aardvark Co", "", "OLD", "1", 1, false, "X", 1);
  edit_payer(old, [](const RecordView& f) { f.set_text("YEAR", "2014"); });
  // Tagged like the others, so that its year and not a missing tag is what keeps it out.
  tag(old, "Aardvark Co");
  add_recipient(old, {"Old", "Slip", "", "", "", "BC", "", "CAN", 4, 123456782, "O1", 0, {}});
  NoProgress none;
  InterimReturn built;
  ASSERT_TRUE(RevCanMakeFile(request("1"), none, &built).ok());
  ASSERT_EQ(built.payers.size(), 2u);
  EXPECT_EQ(built.payers[0].name, "Northern Lights Ltd");
  EXPECT_EQ(built.payers[1].name, "O'Brien & Co");
  EXPECT_EQ(built.skipped,
            std::vector<std::string>{"Payer Aardvark Co (OLD): its tax year is 2014, and this return is for 2015"});
  // Counts the two payers filed, not the three tagged.
  EXPECT_EQ(records_of(interim_path(), kInterimRecordLength)[0].substr(13, 6), "000002");
}

// A payer left out for its data type is told in words, in the answer's
// language, with the type this return files: a clerk reads "Amended", never
// the stored code.
TEST_F(InterimReturnTest, APayerOfAnotherDataTypeIsNamedWithBothTypesInWords) {
  struct Case {
    const char* payer_type;
    const char* return_type;
    std::uint8_t language;
    const char* told;
  };
  // A blank type is told as (none) and a code without a word as the code itself in quotes. The
  // French text is split after \xE9 because the "c" that follows would be read as part of the hex
  // escape.
  const Case cases[] = {
      {"1", "2", 0, "Payer O'Brien & Co (OBRIEN): its slips are of type Original, and this return files Amended slips"},
      {"2", "3", 0, "Payer O'Brien & Co (OBRIEN): its slips are of type Amended, and this return files Cancelled slips"},
      {" ", "1", 0, "Payer O'Brien & Co (OBRIEN): its slips are of type (none), and this return files Original slips"},
      {"4", "1", 0, "Payer O'Brien & Co (OBRIEN): its slips are of type \"4\", and this return files Original slips"},
      {"3", "2", 1,
       "Payeur O'Brien & Co (OBRIEN) : ses feuillets sont de type Annul\xE9, et cette d\xE9" "claration produit des "
       "feuillets de type Modifi\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    edit_payer(obrien, [&](const RecordView& f) { f.set_text("DATAORGAMCXL", c.payer_type); });
    // Gives each round one payer that matches the return; with O'Brien left out as well there
    // would be nothing to file and the run would not be ok. Stored changes last from round to
    // round, so both payers are set anew each time.
    edit_payer(northern, [&](const RecordView& f) { f.set_text("DATAORGAMCXL", c.return_type); });
    InterimRequest r = request(c.return_type);
    r.language = c.language;
    NoProgress none;
    InterimReturn built;
    ASSERT_TRUE(RevCanMakeFile(r, none, &built).ok());
    EXPECT_EQ(built.skipped, std::vector<std::string>{c.told});
  }
}

TEST_F(InterimReturnTest, TheSummaryWorkFileReadsBackForTheReports) {
  edit_payer(northern, [](const RecordView& f) { f.set_text("DATAORGAMCXL", "1"); });
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("1"), none).ok());
  std::vector<FiledSummary> filed;
  ASSERT_TRUE(read_summary_work_file(filed).ok());
  ASSERT_EQ(filed.size(), 2u);
  EXPECT_EQ(filed[0].name, "Northern Lights Ltd");
  EXPECT_EQ(filed[0].payer_user_id, "NORTH");
  // The slip count and the totals are read from the file the run wrote, not from the InterimReturn
  // it can hand back.
  EXPECT_EQ(filed[0].slips, 2u);
  EXPECT_EQ(filed[0].totals[7], Decimal::from_cents(800));  // box 24
  EXPECT_EQ(filed[1].remittance, "123456782RP0001");
  EXPECT_EQ(filed[1].year, "2015");
  EXPECT_EQ(filed[1].slips, 3u);
  EXPECT_EQ(filed[1].totals[0], Decimal::from_cents(173450));  // box 14
  // A damaged work file is a failure, not a report of zeros.
  std::string bytes = bytes_of(summary_path());
  // Offset 255 of the first record is the leading digit of its first total, so the letter makes
  // that amount unreadable while the file keeps its length.
  bytes[255] = 'x';
  std::ofstream(summary_path(), std::ios::binary | std::ios::trunc) << bytes;
  EXPECT_EQ(read_summary_work_file(filed).status, FilingStatus::failed);
}

TEST_F(InterimReturnTest, ThePreviousRunsWorkFilesGo) {
  // Written beforehand, since their absence after the run proves nothing unless they were there.
  for (const char* name : {"TERCTTAX.002", "TERCTTAX.010", "RCSlipT4E"}) std::ofstream(work.file(name)) << "old";
  std::ofstream(summary_path()) << "old summaries";
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("1"), none).ok());
  for (const char* name : {"TERCTTAX.002", "TERCTTAX.010", "RCSlipT4E"}) EXPECT_FALSE(exists(work.file(name)));
  // Exactly one record: the old text was replaced, not added to.
  EXPECT_EQ(bytes_of(summary_path()).size(), kSummaryRecordLength);
}

TEST_F(InterimReturnTest, OnlyTheOperatorsTagsOfTheFilingJobAreFiled) {
  // The tags belong to another user, so user 2 has none. It must be stored before from_globals,
  // which builds the request from the globals as they stand.
  dictionary::globals().user.store(2);
  NoProgress none;
  InterimReturn built;
  const FilingResult r = RevCanMakeFile(InterimRequest::from_globals(), none, &built);
  EXPECT_EQ(r.status, FilingStatus::nothing_to_file);
  EXPECT_TRUE(built.payers.empty());
  // The 915 record alone, counting no summary.
  const std::vector<std::string> records = records_of(interim_path(), kInterimRecordLength);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(13, 6), "000000");
}

}  // namespace
}  // namespace brenvik::filing::testing
