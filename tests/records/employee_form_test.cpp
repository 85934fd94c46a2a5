// The employee form through the program's windows: derived boxes, the print
// flag, the sort name, the SIN check, the slip's six places and the values
// that do not fit.

#include <fstream>

#include "records/employee_script.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;
using testing::PayerCounts;

// The tests drive the form with scripts and check two things: the text that run() returns, and the
// stored data read back through employees() and counts(). counts() gives the payer's pair as
// employees on file, then slips.
class EmployeeForm : public testing::EmployeeScript {};

// Boxes 15, 17 and 18 all go into box 14, so 100 + 50 + 25 gives 175.00. That total sets the print
// flag, and the one OK therefore raises both counts from 0 to 1.
TEST_F(EmployeeForm, BoxesGiveTotalBenefitsThePrintFlagAndRaiseBothCounts) {
  int status = 0;
  const std::string out = run(
      "menu Browse/T4E Employees\n"
      "window\n"
      "press Insert\n"
      "window\n"
      "set EMP:SURNAME_1 Smith\n"
      "set EMP:GIVEN_1 Anna\n"
      "set EMP:INITIAL_1 B\n"
      "show EMP:NAME_01\n"
      "tab T4E\n"
      "set EMP:T4E_15_REGULARBENEFITS 100\n"
      "set EMP:T4E_17_EMPLOYMENTBENEFITS 50\n"
      "set EMP:T4E_18_TAXEXEMPTBENEFITS 25\n"
      "show EMP:T4E_14_TOTALBENEFITSPAID\n"
      "press OK\n"
      "rows\n"
      "show L:IDENT_1\n"
      "show L:IDENT_2\n"
      "show EMP:T4E_14_TOTALBENEFITSPAID\n",
      &status);
  EXPECT_EQ(status, 0) << out;
  // The comparison is exact, padding included: the form shows the total with six leading spaces,
  // the browse with seven. Commands such as set, tab and press print nothing unless a message
  // comes up, so each line here answers one window, show or rows command.
  EXPECT_EQ(out,
            "window \"Browse the Employee File\"\n"
            "window \"Adding an Employee\"\n"
            "EMP:NAME_01=Smith, Anna B\n"
            "EMP:T4E_14_TOTALBENEFITSPAID=      175.00\n"
            "> Smith, Anna B\t\n"
            "L:IDENT_1=Smith, Anna B\n"
            "L:IDENT_2=  BC\n"
            "EMP:T4E_14_TOTALBENEFITSPAID=       175.00\n");
  // The parts are surname, payer number, print flag, box 14, box 30 and sort name.
  EXPECT_EQ(employees(), (std::vector<std::string>{"Smith|1|1|175.00|0.00|Smith, Anna B"}));
  EXPECT_EQ(counts(), (PayerCounts{1, 1}));
}

}  // namespace
}  // namespace brenvik::records

namespace brenvik::records {
namespace {

struct SlipCase {
  const char* surname;
  const char* boxes;     // "set FIELD VALUE" lines of the T4E tab
  const char* expected;  // as employees() gives it, after the surname
};

// Each case is one employee added through the form in one run.
TEST_F(EmployeeForm, ThePrintFlagFollowsTheBoxesThatPrintASlip) {
  // Bravo shows that a box 30 total of 40.00 does not by itself call for a slip, while Delta gets
  // one from box 22 with both totals at zero. Charlie's 12.5 + 1 gives 13.50 in box 30. Echo's -5
  // + 2 leaves box 14 at -3.00, and a negative total sets no flag even though box 36 is positive.
  const std::vector<SlipCase> cases{
      {"Alpha", "set EMP:T4E_24_NONRESIDENTTAX 40\n", "0|0.00|0.00"},  // box 24 alone: no slip
      {"Bravo", "set EMP:T4E_27_REVERSAL_INCOMETAX 40\n", "0|0.00|40.00"},
      {"Charlie", "set EMP:T4E_26_OVERPAYMENTREPAID 12.5\nset EMP:T4E_27_REVERSAL_INCOMETAX 1\n", "1|0.00|13.50"},
      {"Delta", "set EMP:T4E_22_INCOMETAX 3\n", "1|0.00|0.00"},
      {"Echo", "set EMP:T4E_15_REGULARBENEFITS -5\nset EMP:T4E_36_QUEPARENTAL 2\n", "0|-3.00|0.00"},
      {"Foxtrot", "set EMP:T4E_36_QUEPARENTAL 2\n", "1|2.00|0.00"},  // through box 14
      {"Golf", "", "0|0.00|0.00"},
  };
  std::string script = "menu Browse/T4E Employees\n";
  std::vector<std::string> expected;
  std::int64_t slips = 0;
  for (const SlipCase& c : cases) {
    script += add_employee(c.surname, c.boxes);
    // No given name is entered, so the sort name is the surname with its comma, as in "Alpha,".
    // The surnames ascend, so order of entry and order by name agree; a case added out of
    // alphabetical order would make the result depend on which of the two employees() follows.
    expected.push_back(std::string(c.surname) + "|" + std::to_string(payer_) + "|" + c.expected + "|" + c.surname + ",");
    // The flag must stay the first character of the expected text, because it alone is counted
    // here.
    slips += c.expected[0] == '1' ? 1 : 0;
  }
  int status = 0;
  const std::string out = run(script, &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "");
  EXPECT_EQ(employees(), expected);
  // Seven employees are on file, and Charlie, Delta and Foxtrot have slips, which gives 7 and 3.
  EXPECT_EQ(counts(), (PayerCounts{static_cast<std::int64_t>(cases.size()), slips}));
}

TEST_F(EmployeeForm, SevenBoxesOfOtherInformationAreRefusedAndSixPass) {
  // Five entries fill six places: boxes 18, 24, 26, 27 and 33, plus box 30, which is derived from
  // 26 and 27. Box 36 is then the seventh.
  const std::string six =
      "set EMP:T4E_18_TAXEXEMPTBENEFITS 1\n"
      "set EMP:T4E_24_NONRESIDENTTAX 1\n"
      "set EMP:T4E_26_OVERPAYMENTREPAID 1\n"
      "set EMP:T4E_27_REVERSAL_INCOMETAX 1\n"  // box 30 too: five so far
      "set EMP:T4E_33_CONSOLIDATEDREVENUE 1\n";
  // The empty last argument leaves the form open after the entries, so the script can press OK
  // itself, see the refusal, mend box 36 and press OK again.
  const std::string out = run("menu Browse/T4E Employees\n" +
                              add_employee("Many", six + "set EMP:T4E_36_QUEPARENTAL 1\n", "") +
                              "press OK\n"
                              "window\n"
                              "set EMP:T4E_36_QUEPARENTAL -1\n"  // a negative box takes no place
                              "press OK\n"
                              "rows\n");
  EXPECT_EQ(out,
            "message \"ERROR requiring correction\" \"A maximum of six, please.\"\n"
            "window \"Adding an Employee\"\n"
            "> Many,\t\n");
  EXPECT_EQ(counts(), (PayerCounts{1, 1}));
}

// By the Luhn check used for SINs, the digits of 123456789 sum to 47 and are refused, while those
// of 130692544 sum to 40, a multiple of ten, and pass.
TEST_F(EmployeeForm, ARefusedSinShowsItsMessageAndNothingIsStoredUntilItPasses) {
  const std::string out = run(
      "menu Browse/T4E Employees\n"
      "press Insert\n"
      "set EMP:SURNAME_1 Smith\n"
      "set EMP:SIN_1 123456789\n"
      "press OK\n"
      "window\n"
      "set EMP:SIN_1 130692544\n"
      "press OK\n"
      "rows\n");
  const std::string refused = "message \"SIN and GST validation\" \"This number is not valid.|Use zero if you can't correct it.\"\n";
  // The message comes twice before the window command answers, and that answer shows the form
  // still open.
  EXPECT_EQ(out, refused + refused + "window \"Adding an Employee\"\n> Smith,\t\n");
  // Exactly one record means that the refused OK left none behind.
  EXPECT_EQ(employees().size(), 1u);
}

// Values that do not fit their fields are refused with the range of the
// field, and the form stores nothing until they are mended.
struct RefusalCase {
  const char* entries;  // lines of the T4E tab
  const char* message;
};

TEST_F(EmployeeForm, ValuesThatDoNotFitAreRefusedWithAMessageBeforeAnythingIsStored) {
  // The second and third cases overflow a derived box, although each entry fits its own field:
  // 9999999.99 + 1 is too large for box 14, and 9999999 + 1 for box 30. The message then names the
  // total, not the box that was typed. The rate of 101 is the first whole number past its limit.
  const std::vector<RefusalCase> cases{
      {"set EMP:T4E_15_REGULARBENEFITS 123456\n",
       "The value of EMP:T4E_15_REGULARBENEFITS must be in range -99999.99 .. 99999.99."},
      {"set EMP:T4E_33_CONSOLIDATEDREVENUE 9999999.99\nset EMP:T4E_36_QUEPARENTAL 1\n",
       "The value of EMP:T4E_14_TOTALBENEFITSPAID must be in range -9999999.99 .. 9999999.99."},
      {"set EMP:T4E_26_OVERPAYMENTREPAID 9999999\nset EMP:T4E_27_REVERSAL_INCOMETAX 1\n",
       "The value of EMP:T4E_30_TOTALREPAYMENT must be in range -9999999.99 .. 9999999.99."},
      {"set EMP:T4E_07_REPAYMENTRATE 300\n", "The value of EMP:T4E_07_RepaymentRate must be in range 0 .. 100."},
      {"set EMP:T4E_07_REPAYMENTRATE 101\n", "The value of EMP:T4E_07_RepaymentRate must be in range 0 .. 100."},
  };
  for (const RefusalCase& c : cases) {
    // Every case is a run of its own over the same stored data, so a record left by one case would
    // also fail the checks of those after it.
    const std::string out = run("menu Browse/T4E Employees\n" + add_employee("Wide", c.entries, "") +
                                "press OK\n"
                                "window\n"
                                "press Cancel\n"
                                "rows\n");
    const std::string box = std::string("message \"Range Error\" \"") + c.message + "\"\n";
    // Once when the entry is completed, once more on OK.
    EXPECT_EQ(out, box + box + "window \"Adding an Employee\"\n") << c.entries;
    // The rows command printed nothing above, and the files confirm that Cancel left no record.
    EXPECT_TRUE(employees().empty()) << c.entries;
    EXPECT_EQ(counts(), (PayerCounts{0, 0})) << c.entries;
  }
}

// The country starts as Canada and ZZ is accepted as an entry; the pair is refused as a mismatch
// and the form stays open.
TEST_F(EmployeeForm, AForeignProvinceWithCanadaAsCountryIsRefused) {
  const std::string out = run(
      "menu Browse/T4E Employees\n"
      "press Insert\n"
      "set EMP:SURNAME_1 Dupont\n"
      "show L:COUNTRY\n"
      "set L:PROV ZZ\n"
      "press OK\n"
      "window\n"
      "press Cancel\n"
      "rows\n");
  EXPECT_EQ(out,
            "L:COUNTRY=Canada\n"
            "message \"ERROR requiring correction\" \"Mismatched province and country\"\n"
            "window \"Adding an Employee\"\n");
  EXPECT_TRUE(employees().empty());
}

}  // namespace
}  // namespace brenvik::records

namespace brenvik::records {
namespace {

// The default region of the settings; the province sets the country.
TEST_F(EmployeeForm, ANewEmployeeGetsTheDefaultRegionAndItsPayer) {
  // The temporary stream closes at the end of this statement, so the settings are completely
  // written before the program starts.
  std::ofstream(sysdir.path() + "/Norve.ini") << "[Global]\nDefaultProv=QC\nDefaultProvPDL=190\n";
  // Going from QC to WA and back shows that the country follows the province in both directions.
  const std::string out = run(
      "menu Browse/T4E Employees\n"
      "press Insert\n"
      "show L:PROV\n"
      "show L:COUNTRY\n"
      "set EMP:SURNAME_1 Roy\n"
      "check Correspondence in French? on\n"
      "set L:PROV WA\n"
      "show L:COUNTRY\n"
      "set L:PROV QC\n"
      "show L:COUNTRY\n"
      "press OK\n"
      "show L:IDENT_2\n");
  EXPECT_EQ(out,
            "L:PROV=QC\n"
            "L:COUNTRY=Canada\n"
            "L:COUNTRY=United States\n"
            "L:COUNTRY=Canada\n"
            "L:IDENT_2=  QC\n");
  // The screen shows only names, so the codes are read from the record itself. Taking the first
  // record by KEYAUTOINC is enough because this test adds a single employee.
  const std::string stored = with_files([](dictionary::ThreadDictionary& d) {
    dictionary::DictionaryFile& employee = d.file(RecordType::Employee);
    EXPECT_EQ(employee.Open(), 0);
    runtime::file_set_key(employee.File(), employee.Key("KEYAUTOINC"));
    EXPECT_EQ(employee.TryNext(), 0);
    const dictionary::RecordView f = employee.Fields();
    const std::string s = f.text("PROV") + " " + std::to_string(f.integer("PDL_PROV")) + " " + f.text("COUNTRY_CODE") +
                          " " + std::to_string(f.integer("PDL_COUNTRY")) + " " +
                          std::to_string(f.integer("LANGUAGEISFRENCH"));
    employee.Close();
    return s;
  });
  // The 190 equals DefaultProvPDL from the settings, even after the detour through WA. The closing
  // 1 is the French check box.
  EXPECT_EQ(stored, "QC 190 CAN 4 1");
}

}  // namespace
}  // namespace brenvik::records

namespace brenvik::records {
namespace {

// Before, the insert was stored and only the count refused it afterwards
// ("Range Error ... PYR:NUMBERONFILE"), leaving more employees on file than
// the payer counts.
TEST_F(EmployeeForm, APayerAtTheMostEmployeesItCountsTakesNoMoreAndNothingIsStored) {
  // Both assignments are needed: the form adds employees to the current payer of the globals,
  // while counts() reads the payer held in payer_.
  payer_ = add_payer("Full Ltd", {32767, 32767});
  dictionary::globals().current_payer = payer_;
  const std::string out = run("menu Browse/T4E Employees\n" + add_employee("Extra", "", "press OK\n") +
                              "window\n"
                              "press Cancel\n");
  EXPECT_EQ(out,
            "message \"Range Error\" \"The value of PYR:NUMBERONFILE must be in range 0 .. 32767.\"\n"
            "window \"Adding an Employee\"\n");
  EXPECT_TRUE(employees().empty());
  EXPECT_EQ(counts(), (PayerCounts{32767, 32767}));
}

// The limit itself is allowed: 32766 + 1 gives 32767. No boxes are filled, so the slip count stays
// at 0.
TEST_F(EmployeeForm, APayerOneBelowTheMostTakesItsLastEmployee) {
  payer_ = add_payer("Nearly Full Ltd", {32766, 0});
  dictionary::globals().current_payer = payer_;
  const std::string out = run("menu Browse/T4E Employees\n" + add_employee("Last", "", "press OK\n"));
  EXPECT_EQ(out, "");
  EXPECT_EQ(employees().size(), 1u);
  EXPECT_EQ(counts(), (PayerCounts{32767, 0}));
}

}  // namespace
}  // namespace brenvik::records
