// The payer status report over real payer files: the filing and done texts
// of each filing method, the French texts, the order, the closing band's
// count and totals (wider than one payer's picture when they must be), the
// green bar, and an empty payer file.

#include "printing/reports/payer_status_report.h"

#include "report_run_fixture.h"

namespace brenvik::printing::reports::testing {
namespace {

using reports::PayerStatusReport;

class PayerStatusTest : public ReportTest {
 protected:
  std::int32_t add(const std::string& name, const std::string& id, const std::string& method, int on_file = 0,
                   int slips = 0) {
    return add_payer(name, [&](const dictionary::RecordView& p) {
      p.set_text("USER_ID", id);
      p.set_text("FILINGMETHOD", method);
      p.set_integer("NUMBERONFILE", on_file);
      p.set_integer("NUMBERSLIPST4E", slips);
    });
  }
  // The body's lines of the first page (below the page header).
  std::vector<std::string> body_lines(const report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& [y, line] : page_lines(page))
      if (y >= 708 && y < 10500) out.push_back(line);
    return out;
  }
};

TEST_F(PayerStatusTest, EachFilingMethodShowsItsFilingAndDoneTexts) {
  add("Alpha", "A1", "1", 3, 2);
  add("Beta", "B2", "2", 4, 1);
  add("Gamma", "C3", "3", 0, 0);
  add("Delta", "D4", "4", 10, 10);
  PayerStatusReport report;
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 4);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  const report::PageImage& page = *run.sink.all_pages()[0];
  EXPECT_TRUE(has_text(page, "Payer Status Report - T4E"));
  EXPECT_TRUE(has_text(page, "5 Mar 2015"));
  EXPECT_EQ(body_lines(page), (std::vector<std::string>{
                                  "A1|Alpha|Paper|No|3|2|Original",
                                  "B2|Beta|Paper|Yes|4|1|Original",
                                  "D4|Delta|Internet|Yes|10|10|Original",
                                  "C3|Gamma|Internet|No|0|0|Original",
                                  "4|Payers|Totals|17|13",
                              }));
}

TEST_F(PayerStatusTest, InFrenchTheTextsOfTheLinesChangeButNotTheCaptionsOrTitle) {
  add("Alpha", "A1", "1");
  // A new payer's filing method starts as 1.
  add_payer("Beta", [](const dictionary::RecordView& p) {
    p.set_text("FILINGMETHOD", "4");
    p.set_text("DATAORGAMCXL", "2");
  });
  add_payer("Gamma", [](const dictionary::RecordView& p) { p.set_text("DATAORGAMCXL", "3"); });
  dictionary::globals().language = 1;
  PayerStatusReport report;
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& page = *run.sink.all_pages()[0];
  EXPECT_TRUE(has_text(page, "Payer Status Report - T4E"));
  EXPECT_TRUE(has_text(page, "Payer name"));
  const std::vector<std::string> lines = body_lines(page);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "A1|Alpha|Papier|Non|0|0|Original");
  EXPECT_EQ(lines[1], "Beta|Internet|Oui|0|0|Modifi\xE9");
  EXPECT_EQ(lines[2], "Gamma|Papier|Non|0|0|Annul\xE9");
}

TEST_F(PayerStatusTest, TheSecondOrderListsByIdentifierAndTheContactShowsItsTelephone) {
  add("Alpha", "Z9", "1");
  add_payer("Beta", [](const dictionary::RecordView& p) {
    p.set_text("USER_ID", "A0");
    p.set_text("CONTACTNAME", "Pat");
    p.set_decimal("CONTACTPHONE", runtime::Decimal::from_int(6045551234));
  });
  PayerStatusReport report;
  FakeListingRun run(report);
  run.Run(true);
  const std::vector<std::string> lines = body_lines(*run.sink.all_pages()[0]);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "A0|Beta|Pat|(604) 555-1234|Paper|No|0|0|Original");
  EXPECT_EQ(lines[1], "Z9|Alpha|Paper|No|0|0|Original");
}

TEST_F(PayerStatusTest, TotalsLargerThanTheColumnsPictureAreShownWhole) {
  // 306 payers of the largest count a payer holds: more than "@n7" shows.
  for (int i = 0; i < 306; ++i) add("P" + std::to_string(1000 + i), "", "1", 32767, 32767);
  PayerStatusReport report;
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& last = *run.sink.all_pages().back();
  EXPECT_TRUE(has_text(last, "10,026,702")) << ::testing::PrintToString(line_texts(last));
  EXPECT_TRUE(has_text(last, "306"));
  for (const report::PageImage* page : run.sink.all_pages())
    for (const report::TextItem* t : page->texts()) EXPECT_EQ(t->text.find('#'), std::string::npos) << t->text;
}

TEST_F(PayerStatusTest, TheGreenBarShadesEveryFourthLineOnlyWhenItIsOn) {
  for (int i = 0; i < 9; ++i) add("P" + std::to_string(i), "", "1");
  for (const bool on : {true, false}) {
    dictionary::globals().green_bar_on_rpt = on ? 1 : 0;
    PayerStatusReport report;
    FakeListingRun run(report);
    run.Run();
    const std::vector<int> shaded = shaded_tops(*run.sink.all_pages()[0]);
    if (on) {
      // The body starts at 708; each line is 146 high.
      EXPECT_EQ(shaded, (std::vector<int>{708 + 3 * 146, 708 + 7 * 146}));
    } else {
      EXPECT_TRUE(shaded.empty());
    }
  }
}

TEST_F(PayerStatusTest, AnEmptyPayerFileStillGivesOnePageWithItsHeadings) {
  PayerStatusReport report;
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 0);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  const report::PageImage& page = *run.sink.all_pages()[0];
  EXPECT_TRUE(has_text(page, "Payer Status Report - T4E"));
  EXPECT_TRUE(has_text(page, "Identity"));
  // No payer opened the report's group: there are no totals to close.
  EXPECT_TRUE(body_lines(page).empty());
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
