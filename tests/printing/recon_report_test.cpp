// The reconciliation report over real files: the chosen columns' titles, the
// recipients it lists (marked for printing, some chosen amount not zero),
// the payer's totals, an item that is no reconciliation item, and totals
// beyond one amount's picture.

#include "printing/reports/recon_report.h"

#include "report_run_fixture.h"
#include "records/job_codes.h"

namespace brenvik::printing::reports::testing {
namespace {

using reports::ReconChoice;
using reports::ReconReport;
using runtime::Decimal;
constexpr std::int16_t kJob = records::job::kReconciliation;

class ReconReportTest : public ReportTest {
 protected:
  std::int32_t payer(const std::string& name) {
    const std::int32_t number = add_payer(name);
    tag(number, name, kJob);
    return number;
  }
  void recipient(std::int32_t payer, const std::string& name, bool print, std::int64_t box14_cents,
                 std::int64_t box22_cents = 0) {
    add_employee(payer, name, [&](const dictionary::RecordView& e) {
      e.set_integer("PRINT_T4E", print ? 1 : 0);
      e.set_decimal("T4E_14_TOTALBENEFITSPAID", Decimal::from_cents(box14_cents));
      e.set_decimal("T4E_22_INCOMETAX", Decimal::from_cents(box22_cents));
    });
  }
  std::vector<std::string> body(const report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& [y, line] : page_lines(page))
      if (y >= 1052 && y < 10500) out.push_back(line);
    return out;
  }
  // The header's texts at a height.
  std::string header_line(const report::PageImage& page, int y) { return page_lines(page)[250 + y]; }
};

TEST_F(ReconReportTest, OneColumnOfBox14ListsOnlyMarkedRecipientsWithAnAmount) {
  const std::int32_t p = payer("Alpha");
  recipient(p, "Abel", true, 12345);
  recipient(p, "Bart", false, 99999);  // not marked for printing
  recipient(p, "Carl", true, 0, 500);  // box 14 zero: box 22 is not chosen
  recipient(p, "Dora", true, -2000);   // a negative amount counts
  ReconReport report(1, ReconChoice{500, 0, 0, 0, 0, 0});
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 1);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  const report::PageImage& page = *run.sink.all_pages()[0];
  EXPECT_TRUE(has_text(page, "Reconciliation List - T4E"));
  EXPECT_EQ(header_line(page, 500), "Total");
  EXPECT_EQ(header_line(page, 625), "Benefits");
  EXPECT_EQ(header_line(page, 635), "Identifier|Recipient");
  EXPECT_EQ(body(page), (std::vector<std::string>{"Abel|123.45", "Dora|-20.00", "103.45"}));
  // The first column's title sits over the first column.
  bool placed = false;
  for (const report::TextItem* t : page.texts())
    if (t->text == "Total") placed = t->box.x == 250 + 2625 && t->alignment == report::Alignment::right;
  EXPECT_TRUE(placed);
}

TEST_F(ReconReportTest, ColumnsSideBySideAndAnItemThatIsNoReconItemStaysHidden) {
  const std::int32_t p = payer("Alpha");
  recipient(p, "Abel", true, 100, 250);
  // Column 2 names a country entry, column 3 box 22.
  ReconReport report(1, ReconChoice{500, 4, 506, 0, 0, 0});
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& page = *run.sink.all_pages()[0];
  EXPECT_EQ(header_line(page, 500), "Total|Income");
  EXPECT_EQ(header_line(page, 625), "Benefits|Tax Deducted");
  EXPECT_EQ(body(page)[0], "Abel|1.00|2.50");
  // The payer's totals, every column's on one line.
  EXPECT_EQ(page_lines(page)[1052 + 146 + 94], "1.00|2.50");
  EXPECT_EQ(page_lines(page).count(1052 + 146 + 104), 0u);
}

TEST_F(ReconReportTest, APayerWithNothingToListPrintsNothingAndTheNextStartsAtPageOne) {
  const std::int32_t a = payer("Alpha");
  const std::int32_t b = payer("Beta");
  const std::int32_t c = payer("Gamma");
  recipient(a, "Abel", true, 100);
  recipient(b, "Bart", true, 0, 300);
  recipient(c, "Carl", true, 200);
  ReconReport report(1, ReconChoice{500, 0, 0, 0, 0, 0});
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 3);
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(has_text(*pages[0], "Alpha"));
  EXPECT_TRUE(has_text(*pages[1], "Gamma"));
  EXPECT_EQ(pages[1]->number, 1);
  // The second payer's totals start again.
  EXPECT_EQ(body(*pages[1]), (std::vector<std::string>{"Carl|2.00", "2.00"}));
}

TEST_F(ReconReportTest, APayersTotalLargerThanTheAmountsPictureIsShownWhole) {
  const std::int32_t p = payer("Alpha");
  for (int i = 0; i < 101; ++i) recipient(p, "R" + std::to_string(100 + i), true, 999999999);
  ReconReport report(1, ReconChoice{500, 0, 0, 0, 0, 0});
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& last = *run.sink.all_pages().back();
  EXPECT_TRUE(has_text(last, "1,009,999,998.99")) << ::testing::PrintToString(line_texts(last));
  for (const report::PageImage* page : run.sink.all_pages())
    for (const report::TextItem* t : page->texts()) EXPECT_EQ(t->text.find('#'), std::string::npos) << t->text;
}

TEST_F(ReconReportTest, TheGreenBarShadesEveryFourthListedRecipientWhenOn) {
  const std::int32_t p = payer("Alpha");
  for (int i = 0; i < 9; ++i) recipient(p, "R" + std::to_string(i), true, i == 2 ? 0 : 100);
  dictionary::globals().green_bar_on_rpt = 1;
  ReconReport report(1, ReconChoice{500, 0, 0, 0, 0, 0});
  FakeListingRun run(report);
  run.Run();
  // Eight listed (one has nothing): the 4th and the 8th shaded.
  EXPECT_EQ(shaded_tops(*run.sink.all_pages()[0]), (std::vector<int>{1052 + 3 * 146, 1052 + 7 * 146}));
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
