// The employee list over real files: each tagged payer's employees on a page
// run of their own with its heading, tax year and data type; a payer without
// employees; a missing country; the green bar of each payer; the tags of
// other operators and jobs; a tag whose payer is gone; French headings.

#include "printing/reports/employee_list_report.h"

#include "report_run_fixture.h"
#include "records/job_codes.h"

namespace brenvik::printing::reports::testing {
namespace {

using reports::EmployeeListReport;
constexpr std::int16_t kJob = records::job::kRecipientList;

class EmployeeListTest : public ReportTest {
 protected:
  std::int32_t payer(const std::string& name, const std::string& id, const std::string& year, const std::string& type) {
    const std::int32_t number = add_payer(name, [&](const dictionary::RecordView& p) {
      p.set_text("USER_ID", id);
      p.set_text("YEAR", year);
      p.set_text("DATAORGAMCXL", type);
    });
    tag(number, name, kJob);
    return number;
  }
  void employee(std::int32_t payer, const std::string& name, const std::string& id, std::int64_t country = 4,
                std::int64_t sin = 0) {
    add_employee(payer, name, [&](const dictionary::RecordView& e) {
      e.set_text("USER_ID", id);
      e.set_integer("PDL_COUNTRY", country);
      e.set_integer("SIN_1", sin);
      e.set_text("CITY", "Victoria");
    });
  }
  std::vector<std::string> body(const report::PageImage& page) {
    std::vector<std::string> out;
    for (const auto& [y, line] : page_lines(page))
      if (y >= 1052 && y < 10500) out.push_back(line);
    return out;
  }
  std::string footer(const report::PageImage& page) { return page_lines(page).rbegin()->second; }
};

TEST_F(EmployeeListTest, EachTaggedPayerHasAPageRunOfItsOwnWithItsHeadings) {
  const std::int32_t beta = payer("Beta Ltd", "B7", "2015", "2");
  const std::int32_t alpha = payer("Alpha Inc", "", "2014", "1");
  employee(beta, "Zed", "E2", 4, 46454286);
  employee(beta, "Abel", "E9", 1);
  employee(alpha, "Carl", "C1");
  EmployeeListReport report(1);
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 2);
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  // In payer-name order, each page numbered from 1.
  EXPECT_TRUE(has_text(*pages[0], "Alpha Inc"));
  EXPECT_TRUE(has_text(*pages[0], "Tax year - 2014"));
  EXPECT_TRUE(has_text(*pages[0], "Data Type - Original"));
  EXPECT_TRUE(has_text(*pages[0], "Employee List"));
  EXPECT_EQ(body(*pages[0]), (std::vector<std::string>{"C1|Carl|Victoria|BC", "Canada"}));
  EXPECT_TRUE(has_text(*pages[1], "B7 - Beta Ltd"));
  EXPECT_TRUE(has_text(*pages[1], "Tax year - 2015"));
  EXPECT_TRUE(has_text(*pages[1], "Data Type - Amended"));
  // By name: Abel before Zed; the SIN with its leading zeros.
  EXPECT_EQ(body(*pages[1]),
            (std::vector<std::string>{"E9|Abel|Victoria|BC", "United States", "E2|Zed|Victoria|BC", "046-454-286|Canada"}));
  EXPECT_EQ(pages[0]->number, 1);
  EXPECT_EQ(pages[1]->number, 1);
  EXPECT_EQ(footer(*pages[1]), "Page 1");
}

TEST_F(EmployeeListTest, TheSecondModeListsByIdentifierAndAMissingCountryIsBlank) {
  const std::int32_t p = payer("Alpha", "", "2015", "1");
  // A new employee lives in the default province.
  employee(p, "Abel", "Z1", 9999);
  employee(p, "Zed", "A1", 0);
  EmployeeListReport report(2);
  FakeListingRun run(report);
  run.Run();
  EXPECT_EQ(body(*run.sink.all_pages()[0]), (std::vector<std::string>{"A1|Zed|Victoria|BC", "Z1|Abel|Victoria|BC"}));
}

TEST_F(EmployeeListTest, APayerWithoutEmployeesPrintsNothingAndStartsNoPage) {
  payer("Alpha", "", "2015", "1");
  const std::int32_t beta = payer("Beta", "", "2015", "1");
  payer("Gamma", "", "2015", "1");
  employee(beta, "Abel", "E1");
  EmployeeListReport report(1);
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 3);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  EXPECT_TRUE(has_text(*run.sink.all_pages()[0], "Beta"));
}

TEST_F(EmployeeListTest, OnlyTheOperatorsTagsOfTheJobAreListed) {
  const std::int32_t mine = payer("Mine", "", "2015", "1");
  const std::int32_t other_job = add_payer("OtherJob");
  const std::int32_t other_user = add_payer("OtherUser");
  tag(other_job, "OtherJob", records::job::kReconciliation);
  tag(other_user, "OtherUser", kJob, 8);
  for (std::int32_t p : {mine, other_job, other_user}) employee(p, "Abel", "E1");
  EmployeeListReport report(1);
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 1);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  EXPECT_TRUE(has_text(*run.sink.all_pages()[0], "Mine"));
}

// A tag left behind by a payer that was deleted: its employees (left behind
// too) are never printed under the heading of the payer read before it.
TEST_F(EmployeeListTest, ATagWhosePayerIsGoneIsSkippedAndCounted) {
  const std::int32_t alpha = payer("Alpha", "A", "2015", "1");
  employee(alpha, "Abel", "E1");
  tag(alpha + 50, "Beta", kJob);
  employee(alpha + 50, "Orphan", "E2");
  EmployeeListReport report(1);
  FakeListingRun run(report);
  EXPECT_EQ(run.Run(), 1);
  EXPECT_EQ(run.view().skipped_missing(), 1);
  ASSERT_EQ(run.sink.all_pages().size(), 1u);
  EXPECT_FALSE(has_text(*run.sink.all_pages()[0], "Orphan"));
}

TEST_F(EmployeeListTest, TheGreenBarShadesEverySecondEmployeeOfEachPayer) {
  const std::int32_t alpha = payer("Alpha", "", "2015", "1");
  const std::int32_t beta = payer("Beta", "", "2015", "1");
  for (const char* n : {"A", "B", "C"}) employee(alpha, n, n);
  for (const char* n : {"D", "E"}) employee(beta, n, n);
  dictionary::globals().green_bar_on_rpt = 1;
  EmployeeListReport report(1);
  FakeListingRun run(report);
  run.Run();
  const auto pages = run.sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  // The body starts at 1052; each employee is 333 high.
  EXPECT_EQ(shaded_tops(*pages[0]), (std::vector<int>{1052 + 333}));
  EXPECT_EQ(shaded_tops(*pages[1]), (std::vector<int>{1052 + 333}));
}

TEST_F(EmployeeListTest, FrenchHeadings) {
  const std::int32_t p = payer("Alpha", "", "2015", "3");
  employee(p, "Abel", "E1");
  dictionary::globals().language = 1;
  EmployeeListReport report(1);
  FakeListingRun run(report);
  run.Run();
  const report::PageImage& page = *run.sink.all_pages()[0];
  for (const char* text : {"Heure:", "Liste des Employ\xE9s", "Identit\xE9", "Employ\xE9 & NAS", "Adresse", "Ville",
                           "Pays", "Code Postal", "Date:", "Province", "Ann\xE9" "e d'imposition - 2015",
                           "Donn\xE9" "es - Annul\xE9"})
    EXPECT_TRUE(has_text(page, text)) << text;
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
