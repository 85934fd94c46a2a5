// Returns the agency would refuse are stopped before anything is written,
// with the reason; a run that does not complete leaves nothing behind.

#include "filing/xml_file_name.h"
#include "runtime/file_transaction.h"
#include "filing/xml_return.h"
#include "filing/xml_text.h"
#include "small_office.h"

namespace brenvik::filing::testing {
namespace {

// Each test spoils one part of the small office that SmallOffice sets up, asks for a filing run
// and checks three things: the status, the wording of the reason or its details, and which files
// are on disk. Most go through the whole run, while the last two call RevCanMakeFile and
// RevCanMakeT4EXML apart, so that the interim return can be damaged between the two steps. The
// dictionary globals are shared state: a test that changes the language, the operator or the data
// path does so before the request is built or the run started. This helper looks in the reason and
// in every detail, so a check does not depend on which of the two carries the text.
bool any_mentions(const FilingResult& r, const std::string& text) {
  if (r.reason.find(text) != std::string::npos) return true;
  for (const std::string& d : r.details)
    if (d.find(text) != std::string::npos) return true;
  return false;
}

// Used as the message of a failing check: the status and reason on one line, then each detail
// indented on a line of its own.
std::string all_of(const FilingResult& r) {
  std::string s = std::string(status_name(r.status)) + ": " + r.reason;
  for (const std::string& d : r.details) s += "\n  " + d;
  return s;
}

class FilingFaults : public SmallOffice {
 protected:
  // Nothing of the run may be on disk after a refusal, cancel or failure.
  void expect_nothing_left() {
    // EXPECT rather than ASSERT, so one failure still reports on the other two files.
    EXPECT_FALSE(exists(xml_path()));
    EXPECT_FALSE(exists(interim_path()));
    EXPECT_FALSE(exists(summary_path()));
  }
};

TEST_F(FilingFaults, NegativeAmountsRefuseTheRunAndListTheRecipients) {
  edit_recipient(recipients[0], [](const RecordView& f) {
    f.set_decimal("T4E_26_OVERPAYMENTREPAID", *Decimal::parse("-26.00"));
  });
  edit_recipient(recipients[1], [](const RecordView& f) {
    f.set_decimal("T4E_14_TOTALBENEFITSPAID", *Decimal::parse("-1.00"));
  });
  const FilingRunOutcome out = run("1");
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  EXPECT_NE(out.result.reason.find("negative amount"), std::string::npos) << out.result.reason;
  // ASSERT, because the two lines below index the details and would read past the end of a shorter
  // list.
  ASSERT_EQ(out.result.details.size(), 2u) << all_of(out.result);
  EXPECT_EQ(out.result.details[0],
            "Payer O'Brien & Co (OBRIEN), recipient Tremblay, Marie (SIN 123456782): box 26 holds -26.00");
  // The SIN is held as an integer, so this one shows as eight digits, with no zero put in front.
  EXPECT_EQ(out.result.details[1],
            "Payer O'Brien & Co (OBRIEN), recipient Nguyen, An (SIN 46454286): box 14 holds -1.00");
  expect_nothing_left();
}

TEST_F(FilingFaults, ABlankMandatoryValueStopsTheRunNamingTheFieldToFill) {
  struct Case {
    const char* what;
    std::function<void(FilingFaults&)> change;
    std::string named;
  };
  // A single blank counts as not filled in, just as an empty text does, and so does a telephone
  // number left at the default Decimal. The expected text is the whole message in some cases and
  // only the field's tag in others; any_mentions accepts either as part of a longer line.
  const std::vector<Case> cases = {
      {"transmitter contact", [](FilingFaults& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHNAME", ""); }); },
       "Transmitter: fill in the contact name (TRA:TECHNAME)"},
      {"transmitter name", [](FilingFaults& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("NAME01", " "); }); },
       "Transmitter: fill in the name (TRA:NAME01)"},
      {"transmitter e-mail", [](FilingFaults& o) { o.edit_transmitter([](const RecordView& f) { f.set_text("TECHEMAIL", ""); }); },
       "TRA:TECHEMAIL"},
      {"transmitter telephone",
       [](FilingFaults& o) { o.edit_transmitter([](const RecordView& f) { f.set_decimal("TECHPHONE", Decimal{}); }); },
       "Transmitter: fill in the contact telephone number (TRA:TECHPHONE)"},
      {"payer name",
       [](FilingFaults& o) { o.edit_payer(o.obrien, [](const RecordView& f) { f.set_text("SLIPNAME_01", ""); }); },
       "fill in the name (PYR:SLIPNAME_01)"},
      {"payer contact",
       [](FilingFaults& o) { o.edit_payer(o.obrien, [](const RecordView& f) { f.set_text("CONTACTNAME", ""); }); },
       "Payer O'Brien & Co (OBRIEN): fill in the contact name (PYR:CONTACTNAME)"},
      {"payer telephone",
       [](FilingFaults& o) { o.edit_payer(o.obrien, [](const RecordView& f) { f.set_decimal("CONTACTPHONE", Decimal{}); }); },
       "Payer O'Brien & Co (OBRIEN): fill in the contact telephone number (PYR:CONTACTPHONE)"},
      {"recipient surname",
       [](FilingFaults& o) { o.edit_recipient(o.recipients[1], [](const RecordView& f) { f.set_text("SURNAME_1", ""); }); },
       "fill in the surname (EMP:SURNAME_1)"},
  };
  // The cases share one office, so each must start from a complete one. The edits at the end of
  // the loop put back every field that some case blanks; a new case that touches another field
  // needs its own line there, or its fault carries over into the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    const FilingRunOutcome out = run("1");
    EXPECT_EQ(out.result.status, FilingStatus::refused);
    EXPECT_TRUE(any_mentions(out.result, c.named)) << all_of(out.result);
    expect_nothing_left();
    // Put the office back for the next case.
    edit_transmitter([](const RecordView& f) {
      f.set_text("TECHNAME", "Dana Smith");
      f.set_text("NAME01", "Brenvik Payroll Services");
      f.set_text("TECHEMAIL", "dana@brenvik.example");
      f.set_decimal("TECHPHONE", Decimal::from_int(6045550123));
    });
    edit_payer(obrien, [](const RecordView& f) {
      f.set_text("SLIPNAME_01", "O'Brien & Co");
      f.set_text("CONTACTNAME", "Pat O'Brien");
      f.set_decimal("CONTACTPHONE", Decimal::from_int(2505550100));
    });
    edit_recipient(recipients[1], [](const RecordView& f) { f.set_text("SURNAME_1", "Nguyen"); });
  }
  // Shows that the restoring edits are complete: a field left blank would refuse this run too.
  EXPECT_TRUE(run("1").result.ok());
}

TEST_F(FilingFaults, TheReasonsComeInTheOperatorsLanguage) {
  // Two faults of different kinds in one run: the negative amount opens the reason, and the blank
  // contact name must still be mentioned.
  edit_transmitter([](const RecordView& f) { f.set_text("TECHNAME", ""); });
  edit_recipient(recipients[0], [](const RecordView& f) {
    f.set_decimal("T4E_26_OVERPAYMENTREPAID", *Decimal::parse("-26.00"));
  });
  // Set before from_globals, which takes the language into the request; a later change would not
  // be in it.
  dictionary::globals().language.store(1);
  InterimRequest r = InterimRequest::from_globals();
  EXPECT_EQ(r.language, 1);
  NoProgress none;
  const FilingRunOutcome out = RunInternetFiling(r, xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  // rfind from position 0 returns 0 only when the reason begins with this text, so more may follow
  // it.
  EXPECT_EQ(out.result.reason.rfind("Un montant n\xE9gatif ne peut \xEAtre produit.", 0), 0u) << out.result.reason;
  // The literal is broken after \xE9 because a hex escape takes in every hex digit that follows,
  // and the f of the next part is one.
  EXPECT_TRUE(any_mentions(out.result, "Payeur O'Brien & Co (OBRIEN), b\xE9n\xE9" "ficiaire Tremblay, Marie (NAS "
                                       "123456782) : la case 26 contient -26.00"))
      << all_of(out.result);
  EXPECT_TRUE(any_mentions(out.result, "Transmetteur : remplissez le nom du contact (TRA:TECHNAME)"))
      << all_of(out.result);
  FileNameChoice choice("2015", "1", true);
  EXPECT_EQ(choice.check().reason, "Tirez un num\xE9ro au hasard (\"Cliquer ici\").");
  expect_nothing_left();
}

TEST_F(FilingFaults, ThePayerThatTakesTheOperatorsContactNeedsACurrentOperator) {
  // Operator 0 stands for no current operator.
  dictionary::globals().user.store(0);
  InterimRequest r = request("2");
  // Narrowed to Northern, the payer whose contact is the operator.
  r.payers = std::vector<std::int32_t>{northern};
  NoProgress none;
  const FilingRunOutcome out = RunInternetFiling(r, xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  EXPECT_TRUE(any_mentions(out.result, "no operator is current")) << all_of(out.result);
  expect_nothing_left();
}

TEST_F(FilingFaults, AReturnTypeOutsideOneToThreeIsRefused) {
  for (const std::string type : {"4", "0", "x"}) {
    const FilingRunOutcome out = run(type);
    EXPECT_EQ(out.result.status, FilingStatus::refused) << type;
    EXPECT_TRUE(any_mentions(out.result, "type of return")) << all_of(out.result);
    expect_nothing_left();
  }
  // The transmitter's own type, when the window left none.
  edit_transmitter([](const RecordView& f) { f.set_text("FEDDATATYPE", " "); });
  EXPECT_EQ(run("").result.status, FilingStatus::refused);
  EXPECT_EQ(FileNameChoice("2015", "5", false).check().status, FilingStatus::refused);
}

TEST_F(FilingFaults, NumbersWiderThanTheirFieldsAreRefusedNeverCut) {
  // Each number is one digit too wide: telephone numbers of eleven digits, a transmitter number of
  // seven and a SIN of ten. The SIN 1234567890 still fits a 32-bit integer, so the record holds it
  // whole and the refusal has to come from the run.
  edit_transmitter([](const RecordView& f) {
    f.set_decimal("TECHPHONE", Decimal::from_int(16045550123));
    f.set_integer("FEDMMNUMBER", 1234567);
  });
  edit_payer(obrien, [](const RecordView& f) { f.set_decimal("CONTACTPHONE", Decimal::from_int(12505550100)); });
  edit_recipient(recipients[0], [](const RecordView& f) { f.set_integer("SIN_1", 1234567890); });
  const FilingRunOutcome out = run("1");
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  // All four fields are looked for in one result: the run gathers the faults of transmitter, payer
  // and recipient instead of stopping at the first.
  for (const char* field : {"TRA:TECHPHONE", "TRA:FEDMMNUMBER", "PYR:CONTACTPHONE", "EMP:SIN_1"})
    EXPECT_TRUE(any_mentions(out.result, field)) << field << "\n" << all_of(out.result);
  expect_nothing_left();
}

TEST_F(FilingFaults, ATotalWiderThanTheSummarysThirteenDigitsIsRefused) {
  // 10,001 slips of 9,999,999.99 in box 14 total 100,009,999,899.99: fourteen digits.
  const std::int32_t big = add_payer("Big Payer", "", "BIG", "1", 1112223370001, false, "Big Boss", 6045550000);
  tag(big, "Big Payer");
  dictionary::DictionaryFile& e = file(RecordType::Employee);
  ASSERT_EQ(e.Open(), 0);
  runtime::FileControlBlock* batch[] = {&e.File()};
  // The file must be open before logout starts the transaction. The inserts below all belong to it
  // and are committed together after the loop, before the run reads them.
  ASSERT_EQ(runtime::logout(0, batch), 0);
  // 10,001 is the smallest count that overflows: 10,000 slips would total 99,999,999,900.00, which
  // is thirteen digits with the cents and still fits.
  for (int i = 0; i < 10001; ++i) {
    ASSERT_EQ(e.PrimeRecord(), 0);
    const RecordView f = e.Fields();
    f.set_integer("PAYERAUTOINC", big);
    f.set_text("SURNAME_1", "Big");
    f.set_text("NAME_01", "Big " + std::to_string(i));
    f.set_integer("SIN_1", 123456782);
    f.set_integer("PRINT_T4E", 1);
    // Checked because a value the field did not take would leave the total short of fourteen
    // digits, and the test would no longer reach the limit.
    ASSERT_TRUE(f.set_decimal("T4E_14_TOTALBENEFITSPAID", *Decimal::parse("9999999.99")));
    ASSERT_EQ(e.Insert(), 0);
  }
  ASSERT_EQ(runtime::commit(), 0);
  e.Close();
  InterimRequest r = request("1");
  r.payers = std::vector<std::int32_t>{big};
  NoProgress none;
  const FilingRunOutcome out = RunInternetFiling(r, xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  EXPECT_TRUE(any_mentions(out.result, "Payer Big Payer (BIG): the total of box 14 is wider than the thirteen digits"))
      << all_of(out.result);
  expect_nothing_left();
}

TEST_F(FilingFaults, TheInitialIsWrittenOnlyWhenItIsALetter) {
  for (const auto& c :
       std::vector<std::pair<std::string, bool>>{{"J", true}, {"\xC9", true}, {".", false}, {"1", false}, {"", false}}) {
    const std::string& initial = c.first;
    const bool written = c.second;
    edit_recipient(recipients[0], [&](const RecordView& f) { f.set_text("INITIAL_1", initial); });
    // The run succeeds for every initial: one that is not a letter is left out, not refused. Each
    // pass also writes over the files of the pass before.
    ASSERT_TRUE(run("1").result.ok());
    const std::vector<std::string> lines = xml_lines();
    const bool found = std::find(lines.begin(), lines.end(), "               <init>" + initial + "</init>") != lines.end();
    EXPECT_EQ(found, written) << "'" << initial << "'";
    // Counts the element in the whole return, so an empty or altered <init> is caught too, which
    // the search for the exact line would miss. The count of 0 also shows that no other recipient
    // here has an initial.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("<init>") != l.npos; }),
              written ? 1 : 0);
  }
}

TEST_F(FilingFaults, TheCountryCodeIsTheChosenEntrysThreeLetterCode) {
  // United Kingdom chosen (entry 2, GBR) over a stored two-letter "GB".
  edit_recipient(recipients[1], [](const RecordView& f) {
    f.set_integer("PDL_COUNTRY", 2);
    f.set_text("COUNTRY_CODE", "GB");
  });
  // No entry chosen and a two-letter code: no country rather than "GB" padded or cut.
  edit_recipient(recipients[2], [](const RecordView& f) {
    f.set_integer("PDL_COUNTRY", 0);
    f.set_text("COUNTRY_CODE", "CA");
  });
  ASSERT_TRUE(run("1").result.ok());
  const std::vector<std::string> records = records_of(interim_path(), kInterimRecordLength);
  // Record 0 comes ahead of the slips, so records 2 and 3 belong to recipients 1 and 2. The
  // country takes the three characters from offset 126.
  EXPECT_EQ(records[2].substr(126, 3), "GBR");
  EXPECT_EQ(records[3].substr(126, 3), "   ");
  const std::vector<std::string> lines = xml_lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "               <cntry_cd>GBR</cntry_cd>"), 1);
  EXPECT_EQ(xmllint(xml_path()), 0);
}

TEST_F(FilingFaults, AnEscapedValueLongerThanTheOldLineIsWrittenWholeAndStaysWellFormed) {
  // Sixty characters that escape to 310: the line is far past 250.
  const std::string email = std::string(20, '"') + std::string(20, '&') + std::string(10, '\'') + "@<x>.example";
  ASSERT_EQ(email.size(), 62u);
  // The first 60 characters end in "@<x>.examp", so the value keeps its @ and a domain with a dot
  // and is not refused as an e-mail address.
  const std::string stored = email.substr(0, 60);
  edit_transmitter([&](const RecordView& f) { f.set_text("TECHEMAIL", stored); });
  ASSERT_TRUE(run("1").result.ok());
  // The expected line is built with xml_escaped, so it agrees with that function by construction;
  // xmllint below is the independent check of the result.
  const std::string expected = "         <cntc_email_area>" + xml_escaped(stored) + "</cntc_email_area>";
  ASSERT_GT(expected.size(), 250u);
  const std::vector<std::string> lines = xml_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end());
  EXPECT_LE(expected.size(), xml_line_record_length());
  EXPECT_EQ(xmllint(xml_path()), 0);
}

TEST_F(FilingFaults, TheSubmissionReferenceIsTheRandomNumberWhateverTheSubmissionNumber) {
  dictionary::globals().data_path.set(data.path() + "/");
  for (int submission : {7, 123}) {
    FileNameChoice choice("2015", "1", false);
    choice.set_submission(submission);
    choice.set_random(48213377);
    ASSERT_TRUE(choice.accept().ok());
    NoProgress none;
    // Taken after accept, which leaves the full path of the return in the globals; from_globals
    // reads it there, and only the random number is handed over.
    const XmlRequest xml = XmlRequest::from_globals(choice.random_number());
    ASSERT_TRUE(RunInternetFiling(request("1"), xml, none).result.ok());
    const std::string path = dictionary::globals().xml_file_name.get();
    // The submission number shows only in the file name, filled to three digits: 7 gives 007 and
    // 123 stays as it is.
    EXPECT_EQ(path, data.file("T4E-2015-ORG-" + std::string(submission == 7 ? "007" : "123") + "-48213377.xml"));
    const std::string all = bytes_of(path);
    EXPECT_NE(all.find("      <sbmt_ref_id>48213377</sbmt_ref_id>\r\n"), std::string::npos) << submission;
  }
}

TEST_F(FilingFaults, CharactersTheReturnCannotCarryAreRefusedNamingTheField) {
  // \x01 is a control character, which XML 1.0 does not allow even when escaped. The escape ends
  // before the R, which is not a hex digit.
  edit_payer(obrien, [](const RecordView& f) { f.set_text("SLIPADDR_01", std::string("12 Harbour\x01Rd")); });
  const FilingRunOutcome out = run("1");
  EXPECT_EQ(out.result.status, FilingStatus::refused);
  EXPECT_TRUE(any_mentions(out.result, "PYR:SLIPADDR_01")) << all_of(out.result);
  expect_nothing_left();
}

TEST_F(FilingFaults, ACancelAtAnyPointLeavesNothingBehind) {
  // A full run first counts the progress calls, so the loop below can cancel at each of them
  // whatever their number.
  ScriptedProgress counting;
  ASSERT_TRUE(run("1", &counting).result.ok());
  const int calls = static_cast<int>(counting.calls.size());
  // With four calls, passes 1 and 2 satisfy at <= calls - 2, so the checks on the interim files
  // are sure to be reached.
  ASSERT_GE(calls, 4);
  for (int at = 1; at <= calls; ++at) {
    SCOPED_TRACE("cancelled at call " + std::to_string(at));
    // The return itself is not removed here. On the first pass the counting run's return is
    // therefore still there, and the check below asks that it be gone after the cancel as well.
    for (const std::string& path : {interim_path(), summary_path()}) std::filesystem::remove(path);
    ScriptedProgress progress(at);
    const FilingRunOutcome out = run("1", &progress);
    EXPECT_EQ(out.result.status, FilingStatus::cancelled);
    EXPECT_FALSE(exists(xml_path()));
    // Cancelled before the XML conversion: no interim return either.
    if (at <= calls - 2) {
      EXPECT_FALSE(exists(interim_path()));
      EXPECT_FALSE(exists(summary_path()));
    }
  }
}

TEST_F(FilingFaults, AConversionThatFailsPartWayRemovesTheReturn) {
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("1"), none).ok());
  // Damage the interim return: the second slip's surname becomes blank.
  std::string bytes = bytes_of(interim_path());
  // Offset 2 * length + 3 is the surname in the third record, after its first three characters.
  // Twenty blanks replace twenty characters, so the length of the file and the start of every
  // later record stay the same.
  bytes.replace(2 * kInterimRecordLength + 3, 20, std::string(20, ' '));
  // The stream is a temporary, closed and flushed at the end of this statement, so the conversion
  // below reads the damaged bytes.
  std::ofstream(interim_path(), std::ios::binary | std::ios::trunc) << bytes;
  const XmlOutcome out = RevCanMakeT4EXML(xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::failed);
  // snm is the surname's element in the return; the reason has to name what is missing.
  EXPECT_NE(out.result.reason.find("snm"), std::string::npos) << out.result.reason;
  EXPECT_FALSE(exists(xml_path()));
  // A return whose folder is missing is no success either.
  const XmlOutcome nowhere = RevCanMakeT4EXML({data.file("missing/x.xml"), "48213377"}, none);
  EXPECT_EQ(nowhere.result.status, FilingStatus::failed);
}

TEST_F(FilingFaults, AnInterimReturnEndingInsideAPayerGivesNoReturn) {
  NoProgress none;
  ASSERT_TRUE(RevCanMakeFile(request("1"), none).ok());
  std::string bytes = bytes_of(interim_path());
  // Exactly one record is dropped, so the file still ends on a record boundary. The loss shows
  // only in the order of the records, not as a short last record.
  bytes.resize(bytes.size() - kInterimRecordLength);  // the summary lost
  std::ofstream(interim_path(), std::ios::binary | std::ios::trunc) << bytes;
  const XmlOutcome out = RevCanMakeT4EXML(xml_request(), none);
  EXPECT_EQ(out.result.status, FilingStatus::failed);
  EXPECT_FALSE(exists(xml_path()));
}

}  // namespace
}  // namespace brenvik::filing::testing
