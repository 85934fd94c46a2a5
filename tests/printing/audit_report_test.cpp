// The audit report over real files: the recipients and the payer's totals,
// the summary's lines (line 80 from boxes 15, 17 and 22), the three balance
// cases with their boxes, the summary's page and title, the contact, the
// address block, and a payer with nothing marked for printing.

#include "printing/reports/audit_report.h"

#include "report_run_fixture.h"
#include "records/job_codes.h"

namespace brenvik::printing::reports::testing {
namespace {

using reports::AuditReport;
using runtime::Decimal;
// Writes small payer and recipient files, runs the audit report over them and checks the pages
// that reach the run's sink. Two tests look at the balance texts and the address block alone; the
// rest share a fixture whose payer() writes a payer tagged for the job and whose recipient() adds
// people to it. A payer with something to print gives a details page and then a summary page, so
// with several payers the summaries are at the odd indexes. Run() returns the number of payers
// read, including one that prints nothing.
constexpr std::int16_t kJob = records::job::kAuditReport;

// The limit is two dollars either way: 199 and -199 cents are still a plain difference without a
// box, while 200 and -200 get a label and box of their own. The box does not depend on the
// language.
TEST(BalanceTexts, TheLabelAndBoxOfEachBalance) {
  struct Case {
    std::int64_t cents;
    const char* label;
    const char* box;
    const char* french;
  };
  // The accented letters are single bytes. A hex escape takes in every hex digit that follows, so
  // a text with a letter from a to f right after \xE9 must be split into two literals; here the r
  // ends it.
  const Case cases[] = {
      {199, "Difference", "", "Diff\xE9rence"},         {-199, "Difference", "", "Diff\xE9rence"},
      {0, "Difference", "", "Diff\xE9rence"},           {200, "BALANCE DUE", "86", "Solde \xE0 payer"},
      {-200, "REFUND DUE", "84", "Paiement en trop"},
  };
  for (const Case& c : cases) {
    const reports::BalanceTexts english = reports::balance_texts(Decimal::from_cents(c.cents), false);
    EXPECT_EQ(english.label, c.label) << c.cents;
    EXPECT_EQ(english.box, c.box) << c.cents;
    const reports::BalanceTexts french = reports::balance_texts(Decimal::from_cents(c.cents), true);
    EXPECT_EQ(french.label, c.french) << c.cents;
    EXPECT_EQ(french.box, c.box) << c.cents;
  }
}

// A line holding only a space counts as blank too. The other lines keep their order, and empty
// lines fill the block up to six.
TEST(AddressBlock, BlankLinesMoveUpAndAllSixLinesStay) {
  EXPECT_EQ(reports::without_blank_lines({"A", "", "", "B", "", "C"}),
            (reports::AddressBlock{"A", "B", "C", "", "", ""}));
  EXPECT_EQ(reports::without_blank_lines({"", " ", "A", "B", "C", "D"}),
            (reports::AddressBlock{"A", "B", "C", "D", "", ""}));
}

class AuditReportTest : public ReportTest {
 protected:
  // The extra function runs after the standard fields are set, so a test can overwrite any of
  // them, as the foreign address below does.
  std::int32_t payer(const std::string& name, std::int64_t remittance_cents,
                     const std::function<void(const dictionary::RecordView&)>& more = {}) {
    const std::int32_t number = add_payer(name, [&](const dictionary::RecordView& p) {
      p.set_text("YEAR", "2015");
      p.set_text("SLIPADDR_01", "1 Main St");
      p.set_text("SLIPCITY", "Victoria");
      p.set_text("SLIPPROV", "BC");
      p.set_text("SLIPPCODE", "V8V 1A1");
      p.set_decimal("REMITTANCE_T4", Decimal::from_cents(remittance_cents));
      p.set_decimal("BUSNUMPD7A", Decimal::from_int(1234567890001));
      p.set_text("CONTACTNAME", "Pat Payer");
      p.set_decimal("CONTACTPHONE", Decimal::from_int(2505551234));
      p.set_decimal("CONTACTPHONEEXTN", Decimal::from_int(12));
      if (more) more(p);
    });
    tag(number, name, kJob);
    return number;
  }
  // The amounts are in cents, so 6000 is 60.00. PRINT_T4E decides whether the person is listed and
  // added to the totals; the country code feeds the summary's count of addresses.
  void recipient(std::int32_t payer, const std::string& name, bool print, std::int64_t box15, std::int64_t box17,
                 std::int64_t box22, const std::string& country = "CAN") {
    add_employee(payer, name, [&](const dictionary::RecordView& e) {
      e.set_integer("PRINT_T4E", print ? 1 : 0);
      e.set_decimal("T4E_15_REGULARBENEFITS", Decimal::from_cents(box15));
      e.set_decimal("T4E_17_EMPLOYMENTBENEFITS", Decimal::from_cents(box17));
      e.set_decimal("T4E_22_INCOMETAX", Decimal::from_cents(box22));
      e.set_text("COUNTRY_CODE", country);
    });
  }
  // The summary's text at (x, y) of its band, which starts at the body's top.
  std::string at(const report::PageImage& page, int y) { return page_lines(page)[1052 + y]; }
};

TEST_F(AuditReportTest, TheLinesOfTheSummaryAndABalanceDue) {
  // A new payer names the operator as its contact: this one has its own.
  const std::int32_t p = payer("Alpha", 20800, [](const dictionary::RecordView& r) { r.set_integer("CONTACTDEFAULT", 0); });
  recipient(p, "Abel", true, 6000, 3000, 600, "USA");
  recipient(p, "Bart", true, 4000, 2000, 400);
  // Carl is not marked for printing. His 999.00 in each box would show at once in any total that
  // took him in.
  recipient(p, "Carl", false, 99900, 99900, 99900);
  AuditReport report;
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 1);
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  // The details: two recipients and the totals of boxes 14, 15, 17, 20, 22 and 26.
  EXPECT_TRUE(has_text(*pages[0], "T4 Audit Report - Details"));
  EXPECT_TRUE(has_text(*pages[0], "Gross"));
  EXPECT_FALSE(has_text(*pages[0], "Carl"));
  // The totals row is found by its height: the body's top at 1052, two recipient rows of 146, then
  // 94 further down. Boxes 14, 20 and 26 are not set by recipient() and total 0.00.
  EXPECT_EQ(page_lines(*pages[0])[1052 + 2 * 146 + 94], "0.00|100.00|50.00|0.00|10.00|0.00");
  // The summary, on a page of its own, without the column captions.
  const report::PageImage& summary = *pages[1];
  EXPECT_TRUE(has_text(summary, "T4 Audit Report - Totals"));
  EXPECT_FALSE(has_text(summary, "Gross"));
  EXPECT_FALSE(has_text(summary, "Identifier"));
  EXPECT_EQ(pages[1]->number, 2);
  EXPECT_EQ(at(summary, 3052), "2|Box|88");
  EXPECT_EQ(at(summary, 3667), "Number of addresses in USA|1");
  EXPECT_EQ(at(summary, 4104), "CPP contributions - employee|100.00|Box|16");
  EXPECT_EQ(at(summary, 4260), "CPP contributions - employer|0.00|27");
  EXPECT_EQ(at(summary, 4417), "EI premiums - employee|50.00|18");
  EXPECT_EQ(at(summary, 4573), "EI premiums - employer|50.00|19");
  EXPECT_EQ(at(summary, 4729), "Income tax deducted|10.00|22");
  // The five lines above add up to it: 100.00 + 0.00 + 50.00 + 50.00 + 10.00. Box 17 goes in
  // twice, as the employee's and as the employer's premiums.
  EXPECT_EQ(at(summary, 4927), "Total deductions reported|210.00|80");
  EXPECT_EQ(at(summary, 5083), "Remittances|208.00|82");
  // 210.00 less the 208.00 remitted leaves 2.00, the smallest amount that is a balance due.
  EXPECT_EQ(at(summary, 5281), "BALANCE DUE|2.00|86");
  EXPECT_EQ(at(summary, 1990), "Business number|12345 6789 RP0001");
  EXPECT_EQ(at(summary, 2313), "Contact name|Pat Payer|Box|76");
  EXPECT_EQ(at(summary, 2469), "Telephone|(250) 555-1234|78");
  EXPECT_EQ(at(summary, 2625), "Extension|12");
  EXPECT_EQ(at(summary, 406), "Alpha");
  EXPECT_EQ(at(summary, 552), "1 Main St");
  EXPECT_EQ(at(summary, 698), "Victoria,  BC");
  EXPECT_EQ(at(summary, 844), "V8V 1A1");
}

TEST_F(AuditReportTest, TheBalanceCasesOnTheSummary) {
  struct Case {
    std::int64_t remittance;
    const char* line;
  };
  // Line 80 is 210.00 each time.
  const Case cases[] = {
      {20801, "Difference|1.99"},
      {21199, "Difference|-1.99"},
      {21200, "REFUND DUE|-2.00|84"},
      {20800, "BALANCE DUE|2.00|86"},
  };
  // The name carries the remittance, and all four have five digits, so name order is also order of
  // amount. Less 208.01, the 210.00 leaves 1.99; less 212.00 it leaves -2.00.
  for (const Case& c : cases) {
    const std::int32_t p = payer("P" + std::to_string(c.remittance), c.remittance);
    recipient(p, "Abel", true, 10000, 5000, 1000);
  }
  AuditReport report;
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 4);
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 8u);
  // In payer-name order: P20800, P20801, P21199, P21200.
  EXPECT_EQ(at(*pages[1], 5281), cases[3].line);
  EXPECT_EQ(at(*pages[3], 5281), cases[0].line);
  EXPECT_EQ(at(*pages[5], 5281), cases[1].line);
  EXPECT_EQ(at(*pages[7], 5281), cases[2].line);
  // Each payer starts again at page 1, and its heading again with details.
  EXPECT_EQ(pages[2]->number, 1);
  EXPECT_TRUE(has_text(*pages[2], "T4 Audit Report - Details"));
  EXPECT_TRUE(has_text(*pages[2], "P20801"));
  // The accumulators start again for each payer.
  EXPECT_EQ(at(*pages[7], 4927), "Total deductions reported|210.00|80");
}

// payer() has set a contact name, telephone and extension, but CONTACTDEFAULT 1 asks for the
// operator. Without a Users record for it the values stay empty and do not fall back to the
// payer's own. Province ZZ marks an address abroad: the postal code follows the city and the
// country has the next line.
TEST_F(AuditReportTest, ADefaultContactWithoutItsOperatorIsBlankAndAForeignAddressEndsWithItsCountry) {
  const std::int32_t p = payer("Alpha", 0, [](const dictionary::RecordView& r) {
    r.set_integer("CONTACTDEFAULT", 1);
    r.set_text("SLIPADDR_01", "");
    r.set_text("SLIPPROV", "ZZ");
    r.set_text("SLIPPCODE", "75001");
    r.set_text("SLIPCITY", "Paris");
    r.set_integer("PDL_SLIPCOUNTRY", 3);
  });
  recipient(p, "Abel", true, 100, 0, 0);
  AuditReport report;
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& summary = *run.sink.all_pages().at(1);
  EXPECT_EQ(at(summary, 2313), "Contact name|Box|76");
  EXPECT_EQ(at(summary, 2469), "Telephone|78");
  EXPECT_EQ(at(summary, 2625), "Extension");
  EXPECT_EQ(at(summary, 406), "Alpha");
  EXPECT_EQ(at(summary, 552), "Paris   75001");
  EXPECT_EQ(at(summary, 698), "France");
}

// Users record 3 is the operator's, and its given name and surname are joined with a space. The
// payer's own extension 12 must not appear beside the operator's telephone.
TEST_F(AuditReportTest, ADefaultContactIsTheOperatorWithoutExtension) {
  dictionary::DictionaryFile& users = file(RecordType::Users);
  ASSERT_EQ(users.Open(), 0);
  users.Fields().set_integer("AUTOINC", 3);
  users.Fields().set_text("CONTACTGIVENNAME", "Ora");
  users.Fields().set_text("CONTACTSURNAME", "Tor");
  users.Fields().set_decimal("CONTACTPHONE", Decimal::from_int(6045550000));
  ASSERT_EQ(users.Insert(), 0);
  users.Close();
  const std::int32_t p = payer("Alpha", 0, [](const dictionary::RecordView& r) { r.set_integer("CONTACTDEFAULT", 1); });
  recipient(p, "Abel", true, 100, 0, 0);
  AuditReport report;
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& summary = *run.sink.all_pages().at(1);
  EXPECT_EQ(at(summary, 2313), "Contact name|Ora Tor|Box|76");
  EXPECT_EQ(at(summary, 2469), "Telephone|(604) 555-0000|78");
  EXPECT_EQ(at(summary, 2625), "Extension");
}

// The payer is still read and counted, so Run() returns 1, but without a marked recipient neither
// the details nor the summary page is started.
TEST_F(AuditReportTest, APayerWithNothingMarkedPrintsNothing) {
  const std::int32_t a = payer("Alpha", 0);
  recipient(a, "Abel", false, 100, 0, 0);
  AuditReport report;
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 1);
  EXPECT_TRUE(run.sink.all_pages().empty());
}

TEST_F(AuditReportTest, InFrenchTheTitleAndTheBalanceLabelChange) {
  const std::int32_t p = payer("Alpha", 21200);
  recipient(p, "Abel", true, 10000, 5000, 1000);
  // Language 1 is French, and it is set before the report is built. The amount, -2.00, and box 84
  // are the same as in English.
  dictionary::globals().language = 1;
  AuditReport report;
  FakeListingRun run(report);
  run.Run();
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(has_text(*pages[0], "Verification des T4 - D\xE9tails"));
  EXPECT_TRUE(has_text(*pages[1], "Verification des T4 - Totaux"));
  EXPECT_EQ(at(*pages[1], 5281), "Paiement en trop|-2.00|84");
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
