// Group breaks with headers, footers and totals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/report/recording_sink.h"
#include "runtime/report/report_engine.h"
#include "runtime/report/report_fixture.h"

namespace brenvik::runtime::report {
namespace {

using testing::find_text;
using testing::page_texts;

// Amounts are kept as text: the detail band prints "100" as given, while the sum formats it as
// 100.00.
struct Row {
  std::string payer;
  std::string dept;
  std::string amount;
};

// Payers, and departments inside them; each footer shows the sum of the
// amounts and the count of lines since its group began; a report-wide group
// counts everything.
class GroupTest : public ::testing::Test {
 protected:
  // Groups are added from the outermost to the innermost, and that order is their nesting. "all"
  // has no break expression, so a change of row never closes it.
  GroupTest() {
    layout.body = Rect{0, 0, 8000, 100000};  // one page holds everything
    Group all;
    all.name = "all";
    Band all_footer;
    all_footer.name = "all footer";
    all_footer.height = 100;
    all_footer.add(total_control(Rect{0, 0, 1000, 100}, Total{Total::Kind::count, {}, {}})).named("lines");
    all_footer.add(total_control(Rect{1000, 0, 1000, 100}, Total{Total::Kind::sum, amount(), {}}, "@n12.2"))
        .named("sum");
    all.footer = all_footer;
    layout.groups.push_back(all);

    Group payer;
    payer.name = "payer";
    // Reads row when the engine evaluates it, so a break is found by comparing what row holds from
    // one print to the next.
    payer.break_on.push_back([this] { return FieldValue{row.payer}; });
    Band payer_header;
    payer_header.name = "payer header";
    payer_header.height = 100;
    payer_header.add(value_control(Rect{0, 0, 1000, 100}, [this] { return FieldValue{"Payer " + row.payer}; }));
    payer.header = payer_header;
    Band payer_footer;
    payer_footer.name = "payer footer";
    payer_footer.height = 100;
    payer_footer.add(total_control(Rect{0, 0, 1000, 100}, Total{Total::Kind::sum, amount(), {}}, "@n12.2"))
        .named("sum");
    payer.footer = payer_footer;
    layout.groups.push_back(payer);

    Group dept;
    dept.name = "dept";
    dept.break_on.push_back([this] { return FieldValue{row.dept}; });
    Band dept_footer;
    dept_footer.name = "dept footer";
    dept_footer.height = 100;
    dept_footer.add(total_control(Rect{0, 0, 1000, 100}, Total{Total::Kind::count, {}, {}})).named("count");
    dept.footer = dept_footer;
    layout.groups.push_back(dept);

    Band line;
    line.name = "line";
    line.height = 100;
    line.add(value_control(Rect{0, 0, 1000, 100}, [this] { return FieldValue{row.amount}; }));
    // Level 3 puts the line inside all three groups. The pointer is kept while tests add more
    // bands, so it relies on add_detail leaving earlier bands in place.
    detail = &layout.add_detail(line, 3);
    engine.set_sink(&sink);
  }

  ValueSource amount() {
    return [this] { return FieldValue{row.amount}; };
  }

  void print(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
      // Must be set before the engine call, because the break expressions and controls read it
      // from there. When a break prints a footer, row already holds the next group's first line,
      // so the footer's sum has to come from amounts gathered earlier.
      row = r;
      engine.print(*detail);
    }
  }

  // The texts of the first page, without the blanks a number's picture puts
  // before it.
  std::vector<std::string> texts() {
    // Pages are read after finish, which does not close open groups; a test that wants their
    // footers ends them first.
    EXPECT_TRUE(engine.finish().ok);
    const auto pages = sink.all_pages();
    std::vector<std::string> out = pages.empty() ? std::vector<std::string>{} : page_texts(*pages[0]);
    for (std::string& t : out) t.erase(0, t.find_first_not_of(' ') == std::string::npos ? 0 : t.find_first_not_of(' '));
    return out;
  }

  Layout layout;
  Band* detail = nullptr;
  Row row;
  RecordingSink sink;
  // Stays below layout, since members are built in declaration order and the engine takes it here.
  // The layout is still empty at this point; the constructor body fills it later.
  ReportEngine engine{layout};
};

TEST_F(GroupTest, BreaksCloseInnerGroupsFirstAndTotalsStartAgainAfterTheirFooter) {
  // The third line changes only the department, so just that footer prints. The fourth changes the
  // payer: the department's "1" comes first, then 10.00 + 2.50 + 1.25 = 13.75.
  print({{"A", "1", "10.00"}, {"A", "1", "2.50"}, {"A", "2", "1.25"}, {"B", "1", "100"}});
  engine.end_groups();
  const std::vector<std::string> expected{
      "Payer A", "10.00", "2.50", "2",              // dept 1 of A: two lines
      "1.25", "1",                                  // dept 2 of A: one line
      "13.75",                                      // A's sum
      "Payer B", "100", "1", "100.00",              // B
      "4", "113.75",                                // the whole report
  };
  EXPECT_EQ(texts(), expected);
}

TEST_F(GroupTest, AnOuterBreakClosesTheInnerGroupEvenWhenItsValueStaysTheSame) {
  // Both lines have department "1", so its own expression sees no change; without the outer break
  // its count would run on to 2.
  print({{"A", "1", "1"}, {"B", "1", "2"}});
  engine.end_groups();
  const std::vector<std::string> expected{"Payer A", "1", "1", "1.00", "Payer B", "2", "1", "2.00", "2", "3.00"};
  EXPECT_EQ(texts(), expected);
}

TEST_F(GroupTest, OpenGroupsPrintTheirFootersOnlyWhenEnded) {
  // A closing band outside every group closes them all.
  Band closing;
  closing.name = "closing";
  closing.height = 10;
  closing.add(text_control(Rect{0, 0, 100, 10}, " "));
  // Level 0 lies outside the groups, so printing this band brings out the three footers, innermost
  // first, without end_groups.
  Band& closing_band = layout.add_detail(closing, 0);
  print({{"A", "1", "5"}});
  engine.print(closing_band);
  const std::vector<std::string> expected{"Payer A", "5", "1", "5.00", "1", "5.00", ""};
  EXPECT_EQ(texts(), expected);
}

TEST_F(GroupTest, AReportThatEndsWithOpenGroupsLeavesTheirFootersUnprinted) {
  print({{"A", "1", "5"}});
  const std::vector<std::string> expected{"Payer A", "5"};
  EXPECT_EQ(texts(), expected);
}

TEST_F(GroupTest, TotalsCountOnlyTheDetailBandsTheyName) {
  Band other;
  other.name = "other";
  other.height = 100;
  other.add(text_control(Rect{0, 0, 100, 100}, "other"));
  Band& other_band = layout.add_detail(other, 3);
  // Group 0 is "all". Its count is narrowed after the engine was built, so the engine has to read
  // the layout while printing.
  layout.groups[0].footer->control("lines").total->only = {"line"};
  print({{"A", "1", "5"}});
  engine.print(other_band);
  engine.print(other_band);
  engine.end_groups();
  const auto t = texts();
  // Payer A, 5, other, other, then the footers: 3, 5.00, 1, 5.00.
  ASSERT_EQ(t.size(), 8u);
  EXPECT_EQ(t[4], "3");  // the department counts every detail band
  EXPECT_EQ(t[6], "1");  // the report's line count only "line"
}

TEST_F(GroupTest, APageFooterTotalCountsThatPageOnly) {
  layout.groups.clear();
  // This also removes the band that detail points to, so the test prints through band and not
  // through the print helper.
  layout.details.clear();
  // Room for three lines of 100: page one sums 1 + 2 + 3 and page two has just the 4. The amounts
  // are summed although the line band has no control that prints them.
  layout.body = Rect{0, 0, 8000, 300};
  Band footer;
  footer.name = "footer";
  footer.place = Rect{0, 10000, 8000, 100};
  footer.add(total_control(Rect{0, 0, 1000, 100}, Total{Total::Kind::sum, amount(), {}}, "@n10.2"));
  layout.page_footer = footer;
  Band line;
  line.name = "line";
  line.height = 100;
  Band& band = layout.add_detail(line, 0);
  for (const char* a : {"1", "2", "3", "4"}) {
    row.amount = a;
    engine.print(band);
  }
  ASSERT_TRUE(engine.finish().ok);
  const auto pages = sink.all_pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(find_text(*pages[0], "      6.00"), nullptr);  // @n10.2
  EXPECT_NE(find_text(*pages[1], "      4.00"), nullptr);
}

}  // namespace
}  // namespace brenvik::runtime::report
