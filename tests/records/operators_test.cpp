// The operators' browse and form, through the program's own windows.

#include "support/program_script.h"

namespace brenvik::records {
namespace {

// Drives the operators' browse and form with scripts of menu, set and press lines, and compares
// the text that the script's window, rows and show lines print. The current operator is kept
// outside the window, in the dictionary globals, so the tests also read it after a run has ended.
// Operators stored by one run are still there for the next run of the same test.
class Operators : public testing::ProgramScript {
 protected:
  // Ends with the form closed but the browse still open, so a test can append further browse
  // commands directly.
  const std::string add_ann =
      "menu Browse/Operators\n"
      "press Insert\n"
      "set USR:USERNAME ANN\n"
      "set USR:CONTACTGIVENNAME Ann\n"
      "set USR:CONTACTSURNAME Smith\n"
      "set USR:CONTACTPHONE 6045551234\n"
      "set USR:CERTIFYTITLE Owner\n"
      "press OK\n";
};

TEST_F(Operators, TheFirstOperatorBecomesCurrentWhenTheBrowseCloses) {
  int status = 0;
  const std::string out = run(add_ann +
                                  "window\n"
                                  "rows\n"
                                  "show L:SUMCONTACTNAME\n"
                                  "show USR:CONTACTPHONE\n"
                                  "show USR:CERTIFYTITLE\n"
                                  "press Close\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "window \"Browse the Operators\"\n"
            "> ANN\n"
            "L:SUMCONTACTNAME=Ann Smith\n"
            "USR:CONTACTPHONE=(604) 555-1234\n"
            "USR:CERTIFYTITLE=Owner\n");
  // Close was pressed without Select; the only operator is taken as the current one.
  EXPECT_EQ(dictionary::globals().user.load(), 1);
}

TEST_F(Operators, FormTitlesAndASecondOperatorOfTheSameNameIsRefused) {
  const std::string out = run(
      "menu Browse/Operators\n"
      "press Insert\n"
      "window\n"
      "set USR:USERNAME ANN\n"
      "press OK\n"
      "press Change\n"
      "window\n"
      "press Cancel\n"
      "press Insert\n"
      "set USR:USERNAME ann\n"
      "press OK\n"
      "window\n"
      "press Cancel\n"
      "rows\n");
  // The second name is typed as "ann" and still collides with ANN. The message leaves the form
  // open, hence the third window line, and the final rows show that nothing was added.
  EXPECT_EQ(out,
            "window \"Adding An Operator\"\n"
            "window \"Changing Operator Data\"\n"
            "message \"Duplicate Key Error\" \"Adding this record creates a duplicate entry for the key: "
            "USR:KeyUserName\"\n"
            "window \"Adding An Operator\"\n"
            "> ANN\n");
}

TEST_F(Operators, SelectMakesCurrentAndDeletingTheCurrentOperatorLeavesNone) {
  std::string out = run(add_ann +
                        "press Insert\n"
                        "set USR:USERNAME BOB\n"
                        "press OK\n"
                        "press Insert\n"
                        "set USR:USERNAME CAL\n"
                        "press OK\n"
                        "rows\n"
                        "row 3\n"
                        "key A\n"  // the step locator: the first name beginning with A
                        "rows\n"
                        "press Select\n");
  // After three inserts the highlight is on CAL, the last one added. Key A then moves it to ANN,
  // the row that Select takes.
  EXPECT_EQ(out, "  ANN\n  BOB\n> CAL\n> ANN\n  BOB\n  CAL\n");
  EXPECT_EQ(dictionary::globals().user.load(), 1);
  // With several operators, closing without Select keeps the current one.
  run("menu Browse/Operators\nrow 2\npress Close\n");
  EXPECT_EQ(dictionary::globals().user.load(), 1);
  // The delete asks first; the browse's close then finds the operator gone.
  out = run("menu Browse/Operators\nrows\nanswer Yes\npress Delete\nrows\npress Close\n");
  EXPECT_EQ(out,
            "> ANN\n  BOB\n  CAL\n"
            "message \"Confirm Delete\" \"Are you sure you want to delete the highlighted record?\"\n"
            "> BOB\n  CAL\n");
  // BOB and CAL are both left, so the close has no single operator to choose and the current one
  // becomes 0.
  EXPECT_EQ(dictionary::globals().user.load(), 0);
  // One operator left: closing the browse makes it current.
  run("menu Browse/Operators\nanswer Yes\npress Delete\npress Close\n");
  // The highlighted BOB is deleted, leaving CAL. CAL was the third operator added and keeps number
  // 3, although it is now the only row.
  EXPECT_EQ(dictionary::globals().user.load(), 3);
}

}  // namespace
}  // namespace brenvik::records
