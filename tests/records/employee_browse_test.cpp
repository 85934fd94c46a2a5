// The employee browse through the program's windows: the list of the
// current payer's employees, the payer's two counts after each change, and
// the totals window with its recount.

#include "records/employee_script.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using testing::PayerCounts;

// Tests the browse on top of the shared script fixture. The stored counts outlive a single run of
// the script, so a test can run one, change the files or the current payer, and run another.
class EmployeeBrowse : public testing::EmployeeScript {
 protected:
  // Overwrites the stored counts, as a count gone wrong elsewhere would leave them.
  void set_counts(std::int32_t payer_number, PayerCounts c) {
    with_files([&](dictionary::ThreadDictionary& d) {
      dictionary::DictionaryFile& payer = d.file(RecordType::Payer);
      EXPECT_EQ(payer.Open(), 0);
      // The key field goes into the buffer first, since the fetch looks the payer up by it. The
      // counts are set only after the fetch, which fills the buffer with the stored record and
      // would overwrite them.
      payer.Fields().set_integer("AUTOINC", payer_number);
      EXPECT_EQ(payer.TryFetch(payer.Key("KEYAUTOINC")), 0);
      payer.Fields().set_integer("NUMBERONFILE", c.on_file);
      payer.Fields().set_integer("NUMBERSLIPST4E", c.slips);
      EXPECT_EQ(payer.Update(), 0);
      payer.Close();
      return 0;
    });
  }
  // Three employees of whom two print a slip: Alpha through boxes 15 and 22, Charlie through 17
  // and 33. Bravo has box 24 alone, which prints none, so the payer's counts become 3 and 2. The
  // browse is left open for the lines a test appends.
  const std::string three =
      "menu Browse/T4E Employees\n" +
      add_employee("Alpha", "set EMP:T4E_15_REGULARBENEFITS 100\nset EMP:T4E_22_INCOMETAX 10\n") +
      add_employee("Bravo", "set EMP:T4E_24_NONRESIDENTTAX 7\n") +
      add_employee("Charlie", "set EMP:T4E_17_EMPLOYMENTBENEFITS 50.25\nset EMP:T4E_33_CONSOLIDATEDREVENUE 1\n");
};

TEST_F(EmployeeBrowse, EachChangeThroughTheFormMovesThePayersCounts) {
  struct Step {
    const char* script;
    PayerCounts after;
  };
  // The order matters: each step starts from the records the one before left. Bravo's box 24
  // raises only the first count, and his slip appears when box 22 is filled in. Deleting him then
  // takes one from both counts, {2, 1} to {1, 0}, while deleting Alpha, whose slip has already
  // gone, lowers only the first.
  const std::vector<Step> steps{
      {"press Insert\nset EMP:SURNAME_1 Alpha\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 10\npress OK\n", {1, 1}},
      {"press Insert\nset EMP:SURNAME_1 Bravo\ntab T4E\nset EMP:T4E_24_NONRESIDENTTAX 3\npress OK\n", {2, 1}},
      // A cancelled form changes nothing.
      {"press Insert\nset EMP:SURNAME_1 Zulu\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 10\npress Cancel\n", {2, 1}},
      // Amounts dropping to zero: the slip goes, the employee stays.
      {"row 1\npress Change\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 0\npress OK\n", {2, 0}},
      {"row 2\npress Change\ntab T4E\nset EMP:T4E_22_INCOMETAX 5\npress OK\n", {2, 1}},
      {"row 2\npress Change\nset EMP:GIVEN_1 Bo\npress OK\n", {2, 1}},
      {"row 2\nanswer Yes\npress Delete\n", {1, 0}},
      {"row 1\nanswer No\npress Delete\n", {1, 0}},
      {"row 1\nanswer Yes\npress Delete\n", {0, 0}},
  };
  for (const Step& step : steps) {
    int status = 0;
    const std::string out = run(std::string("menu Browse/T4E Employees\n") + step.script, &status);
    EXPECT_EQ(status, 0) << step.script << out;
    EXPECT_EQ(counts(), step.after) << step.script;
  }
  EXPECT_TRUE(employees().empty());
}

TEST_F(EmployeeBrowse, ListsOnlyTheCurrentPayersEmployeesInNameOrIdentifierOrder) {
  const std::int32_t other = add_payer("Other Inc");
  run("menu Browse/T4E Employees\n" + add_employee("Zed", "") +
      "press Insert\nset EMP:SURNAME_1 Amy\nset EMP:USER_ID Z9\npress OK\n");
  dictionary::globals().current_payer = other;
  // The first "rows" prints nothing, because the new payer has no employees although Zed and Amy
  // are on file. The second gives the one just added.
  EXPECT_EQ(run("menu Browse/T4E Employees\nwindow\nrows\n" + add_employee("Other", "") + "rows\n"),
            "window \"Browse the Employee File\"\n> Other,\t\n");
  dictionary::globals().current_payer = payer_;
  // Amy was entered last but comes first by name. By identifier Zed's blank sorts ahead of Z9, so
  // the two rows change places.
  EXPECT_EQ(run("menu Browse/T4E Employees\nrows\ntab Identifier\nrows\n"),
            "> Amy,\tZ9\n  Zed,\t\n"
            "  Zed,\t\n> Amy,\tZ9\n");  // the highlighted employee stays
  EXPECT_EQ(counts(), (PayerCounts{2, 0}));
  EXPECT_EQ(counts(other), (PayerCounts{1, 0}));
}

TEST_F(EmployeeBrowse, TheTotalsWindowAddsThePrintableEmployeesAndStoresTheRecount) {
  // Counts of 7 with no employees behind them: a recount that strayed to this payer would turn
  // them into zeros.
  const std::int32_t other = add_payer("Other Inc", {7, 7});
  run(three);
  EXPECT_EQ(counts(), (PayerCounts{3, 2}));
  // Wrong on purpose, so that the 3 and 2 found afterwards can only come from the recount.
  set_counts(payer_, {9, 9});  // off, for whatever reason
  int status = 0;
  const std::string out = run(
      "menu Browse/T4E Employees\n"
      "row 2\n"
      "press T4E\n"
      "window\n"
      "show L:ONFILE\n"
      "show L:SLIPCOUNT\n"
      "show L:T4E_14\n"
      "show L:T4E_15\n"
      "show L:T4E_17\n"
      "show L:T4E_22\n"
      "show L:T4E_24\n"
      "show L:T4E_33\n"
      "show T4E slips\n"
      "press Close\n"
      "window\n"
      "rows\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  // Box 14 is Alpha's 100.00 plus Charlie's 50.25 + 1.00, which makes 151.25. After Close the
  // browse is back with Bravo, chosen before the totals were opened, still highlighted.
  EXPECT_EQ(out,
            "window \"Progress...\"\n"
            "L:ONFILE=      3\n"
            "L:SLIPCOUNT=      2\n"
            "L:T4E_14=        151.25\n"
            "L:T4E_15=        100.00\n"
            "L:T4E_17=         50.25\n"
            "L:T4E_22=         10.00\n"
            "L:T4E_24=          0.00\n"  // Bravo prints no slip: his box 24 is not added
            "L:T4E_33=           1.00\n"
            "T4E slips=      2\n"
            "window \"Browse the Employee File\"\n"
            "  Alpha,\t\n> Bravo,\t\n  Charlie,\t\n");
  EXPECT_EQ(counts(), (PayerCounts{3, 2}));
  EXPECT_EQ(counts(other), (PayerCounts{7, 7}));
}

TEST_F(EmployeeBrowse, ThePanelShowsTheHighlightedEmployee) {
  const std::string out = run(three +
                              "row 3\n"
                              "show L:IDENT_1\n"
                              "show EMP:T4E_14_TOTALBENEFITSPAID\n"
                              "show EMP:T4E_17_EMPLOYMENTBENEFITS\n"
                              "row 1\n"
                              "show L:IDENT_1\n"
                              "show EMP:T4E_22_INCOMETAX\n");
  // Charlie's box 14 was never entered: it is box 17 plus box 33, 50.25 + 1.00. Moving to row 1
  // must replace the values of the panel, not just the highlight.
  EXPECT_EQ(out,
            "L:IDENT_1=Charlie,\n"
            "EMP:T4E_14_TOTALBENEFITSPAID=        51.25\n"
            "EMP:T4E_17_EMPLOYMENTBENEFITS=        50.25\n"
            "L:IDENT_1=Alpha,\n"
            "EMP:T4E_22_INCOMETAX=        10.00\n");
}

}  // namespace
}  // namespace brenvik::records
