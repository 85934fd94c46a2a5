// Two stations of one office on one data folder, each a brvscript process:
// a record the other station deleted or changed while this one showed it.

#include <gtest/gtest.h>

#include <string>

#include "stations/office_state.h"
#include "support/brvscript_station.h"
#include "support/temp_dir.h"

namespace brenvik::testing {
namespace {

constexpr const char* kOffice =
    "menu Browse/Operators\n"
    "press Insert\n"
    "set USR:USERNAME ANN\n"
    "press OK\n"
    "press Close\n"
    "menu Browse/Payers\n"
    "press Insert\n"
    "set PYR:SLIPNAME_01 Acme Widgets\n"
    "press OK\n"
    "press Select\n"
    "menu Browse/T4E Employees\n"
    "press Insert\n"
    "set EMP:SURNAME_1 Tremblay\n"
    "set EMP:GIVEN_1 Marie\n"
    "tab T4E\n"
    "set EMP:T4E_15_REGULARBENEFITS 100.00\n"
    "press OK\n"
    "press Close\n";

constexpr const char* kGoneText = "message \"Record Retrieval Error\" \"This record was changed or deleted by another station.";

// Change or Delete on a row another station deleted since the page was read:
// said, and the page read again without the row; nothing else is touched.
TEST(ChangedElsewhere, ARowDeletedByTheOtherStationIsToldAndLeavesTheList) {
  struct Case {
    const char* name;
    const char* open;     // A's browse, the row highlighted
    const char* removal;  // what B does
    const char* row;      // the row's text in A's list
    const char* action;   // A's button
  };
  const char* kRemoveOperator = "menu Browse/Operators\nrow 1\nanswer Yes\npress Delete\npress Close\n";
  const char* kRemovePayer = "menu Browse/Payers\nrow 1\nanswer Yes\npress Delete\npress Close\n";
  const char* kRemoveEmployee =
      "menu Browse/Payers\npress Select\nmenu Browse/T4E Employees\nrow 1\nanswer Yes\npress Delete\npress Close\n";
  for (const Case& c : {
           Case{"operator, Change", "menu Browse/Operators\nrow 1\nrows\n", kRemoveOperator, "ANN", "Change"},
           Case{"operator, Delete", "menu Browse/Operators\nrow 1\nrows\n", kRemoveOperator, "ANN", "Delete"},
           Case{"payer, Change", "menu Browse/Payers\nrow 1\nrows\n", kRemovePayer, "Acme Widgets", "Change"},
           Case{"payer, Delete", "menu Browse/Payers\nrow 1\nrows\n", kRemovePayer, "Acme Widgets", "Delete"},
           Case{"employee, Change", "menu Browse/T4E Employees\nrow 1\nrows\n", kRemoveEmployee, "Tremblay", "Change"},
           Case{"employee, Delete", "menu Browse/T4E Employees\nrow 1\nrows\n", kRemoveEmployee, "Tremblay", "Delete"},
       }) {
    SCOPED_TRACE(c.name);
    TempDir work, sysdir;
    BrvscriptStation a(work.path(), sysdir.path());
    ASSERT_TRUE(a.ask(kOffice).ok);
    const StationReply shown = a.ask(c.open);
    ASSERT_TRUE(shown.ok) << shown.last();
    ASSERT_TRUE(shown.printed(c.row));
    const std::string browse = shown.window;
    {
      BrvscriptStation b(work.path(), sysdir.path());
      const StationReply removed = b.ask(c.removal);
      ASSERT_TRUE(removed.ok) << removed.last();
      EXPECT_TRUE(b.quit());
    }
    const StationReply pressed = a.ask(std::string("press ") + c.action + "\nrows\n");
    ASSERT_TRUE(pressed.ok) << pressed.last();
    EXPECT_TRUE(pressed.printed(kGoneText)) << pressed.last();
    EXPECT_TRUE(pressed.printed("Record Not Found")) << "the message gives the driver's answer";
    EXPECT_FALSE(pressed.printed(c.row)) << "the list still shows the deleted row";
    EXPECT_EQ(pressed.window, browse) << "no form opened for a record that is gone";
    ASSERT_TRUE(a.ask("press Close\n").ok);
    EXPECT_TRUE(a.quit());
  }
}

// A form open on a record while the other station changes and saves it:
// OK is refused with "Record Was Not Updated", the other change stays
// stored, the form stays open; a second OK, or the form opened again,
// puts the form's change in.
TEST(ChangedElsewhere, AFormsSaveOverAChangeMadeMeanwhileIsRefusedAndTheChangeKept) {
  struct Case {
    const char* name;
    const char* open;   // opens the form on the one record
    const char* title;  // the form's title
    const char* field;
    std::string (*stored)(const OfficeState&);
    bool retry_in_form;  // OK pressed again, else the form cancelled and opened again
  };
  const auto city = [](const OfficeState& o) { return o.payers.empty() ? std::string() : o.payers.begin()->second.city; };
  const auto surname = [](const OfficeState& o) {
    return o.employees.empty() ? std::string() : o.employees.front().surname;
  };
  for (const Case& c : {
           Case{"payer", "menu Browse/Payers\nrow 1\npress Change\n", "Changing Payer Data", "PYR:SLIPCITY", city, false},
           Case{"payer, OK again", "menu Browse/Payers\nrow 1\npress Change\n", "Changing Payer Data", "PYR:SLIPCITY",
                city, true},
           Case{"employee", "menu Browse/Payers\npress Select\nmenu Browse/T4E Employees\nrow 1\npress Change\n",
                "Changing Employee Data", "EMP:SURNAME_1", surname, false},
       }) {
    SCOPED_TRACE(c.name);
    TempDir work, sysdir;
    const std::string folder = work.path() + "/";
    BrvscriptStation a(work.path(), sysdir.path());
    ASSERT_TRUE(a.ask(kOffice).ok);
    const StationReply form = a.ask(std::string(c.open) + "set " + c.field + " Victoria\n");
    ASSERT_TRUE(form.ok) << form.last();
    ASSERT_EQ(form.window, c.title);
    {
      BrvscriptStation b(work.path(), sysdir.path());
      const StationReply changed = b.ask(std::string(c.open) + "set " + c.field + " Toronto\npress OK\npress Close\n");
      ASSERT_TRUE(changed.ok) << changed.last();
      EXPECT_FALSE(changed.printed("message")) << changed.last();
      EXPECT_TRUE(b.quit());
    }
    ASSERT_EQ(c.stored(read_office(folder)), "Toronto");

    const StationReply refused = a.ask("press OK\n");
    ASSERT_TRUE(refused.ok) << refused.last();
    EXPECT_TRUE(refused.printed("message \"Record Was Not Updated\" \"This record was changed by another station.\""))
        << refused.last();
    EXPECT_EQ(refused.window, c.title) << "the form stays open";
    EXPECT_EQ(c.stored(read_office(folder)), "Toronto") << "the other station's change was written over";

    // Told, the user may save the form's values over the other change.
    if (c.retry_in_form) {
      const StationReply over = a.ask("press OK\npress Close\n");
      ASSERT_TRUE(over.ok) << over.last();
      EXPECT_FALSE(over.printed("message")) << over.last();
      EXPECT_EQ(c.stored(read_office(folder)), "Victoria");
      EXPECT_TRUE(a.quit());
      continue;
    }
    // Opened again, the form shows what is stored and takes the change.
    const StationReply again = a.ask(std::string("press Cancel\npress Close\n") + c.open + "show " + c.field + "\nset " +
                                     c.field + " Victoria\npress OK\npress Close\n");
    ASSERT_TRUE(again.ok) << again.last();
    EXPECT_TRUE(again.printed(std::string(c.field) + "=Toronto")) << again.last();
    EXPECT_FALSE(again.printed("message")) << again.last();
    EXPECT_EQ(c.stored(read_office(folder)), "Victoria");
    EXPECT_TRUE(a.quit());
  }
}

}  // namespace
}  // namespace brenvik::testing
