// The reports as a user reaches them: the Reports menu's commands, the
// payer tag list, the columns dialog, the preview printed.

#include <gtest/gtest.h>

#include "support/program_script.h"

namespace brenvik::printing::reports::testing {
namespace {

// Drives the program with text scripts that open menus, fill forms and press buttons, and checks
// the lines the run writes about windows, previews and print jobs. The pieces are joined in order:
// payers() leaves the first payer selected, employees() adds one recipient, and the test's own
// lines then start the report. A run must also end with status 0.
class ReportRoads : public brenvik::testing::ProgramScript {
 protected:
  static std::string payers() {
    return "menu Browse/Operators\npress Insert\nset USR:USERNAME ANN\npress OK\npress Close\n"
           "menu Browse/Payers\n"
           "press Insert\nset PYR:SLIPNAME_01 Alpha\nset PYR:USER_ID A1\npress OK\n"
           "press Insert\nset PYR:SLIPNAME_01 Beta\nset PYR:USER_ID B2\npress OK\n"
           "row 1\npress Select\n";
  }
  static std::string employees() {
    // This piece does not close the browse window, and the cancelling test finds that window in
    // front at its end.
    return "menu Browse/T4E Employees\npress Insert\nset EMP:SURNAME_1 Smith\nset EMP:GIVEN_1 Anna\ntab T4E\n"
           "set EMP:T4E_15_REGULARBENEFITS 100\nset EMP:T4E_22_INCOMETAX 10\npress OK\n";
  }
};

TEST_F(ReportRoads, PayerStatusByName) {
  int status = 0;
  // The preview's answer stands before the menu command, so it is ready when the report brings the
  // preview up.
  const std::string out =
      run(payers() + "preview print\nmenu Reports/Payer Status/T4E - Ordered by Name\n", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptPayerStatus\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, EmployeeListOfTheCurrentPayer) {
  int status = 0;
  // The window line writes the tag list's title before Continue is pressed, which is why that
  // title comes first in the expected output.
  const std::string out = run(payers() + employees() +
                                  "menu Reports/Employee List/Ordered by Identifier\nwindow\npreview print\n"
                                  "press Continue\nwait\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("window \"Select for Recipient List - All Payers\"\n"
                     "preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptEmployeeList\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, ReconciliationWithTwoColumns) {
  int status = 0;
  // Both chosen boxes hold amounts entered by employees(), 100 and 10, so the recipient has
  // something to list.
  const std::string out = run(payers() + employees() +
                                  "menu Reports/Reconciliations/Ordered by Name\npress Continue\nwindow\n"
                                  "choose Col_1 Box 15 Regular benefits\nchoose Col_2 Box 22 Income tax\n"
                                  "preview print\npress Print\nwait\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  // The three lines are sought as one piece, so they must follow each other directly and in this
  // order.
  EXPECT_NE(out.find("window \"Financial Data to be Reported\"\n"
                     "preview \"Report Preview\" 1 pages: printed\n"
                     "print \"RptRecon\" 1 pages on \"Office Laser\": ok\n"),
            std::string::npos)
      << out;
}

TEST_F(ReportRoads, CancellingTheColumnsDialogEndsTheReconciliation) {
  int status = 0;
  // Only the closing window line is expected to write anything, so comparing the whole output also
  // proves that no preview or print job came.
  const std::string out = run(payers() + employees() +
                                  "menu Reports/Reconciliations/Ordered by Name\npress Continue\npress Cancel\nwait\n"
                                  "window\n",
                              &status);
  EXPECT_EQ(status, 0) << out;
  // No progress window came, so quitting asks nothing.
  EXPECT_EQ(out, "window \"Browse the Employee File\"\n");
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
