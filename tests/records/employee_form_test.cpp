// The employee form through the program's windows: derived boxes, the print
// flag, the sort name, the SIN check, the slip's six places and the values
// that do not fit.

#include "records/employee_script.h"

namespace brenvik::records {
namespace {

using testing::PayerCounts;

class EmployeeForm : public testing::EmployeeScript {};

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
  EXPECT_EQ(out,
            "window \"Browse the Employee File\"\n"
            "window \"Adding an Employee\"\n"
            "EMP:NAME_01=Smith, Anna B\n"
            "EMP:T4E_14_TOTALBENEFITSPAID=      175.00\n"
            "> Smith, Anna B\t\n"
            "L:IDENT_1=Smith, Anna B\n"
            "L:IDENT_2=  BC\n"
            "EMP:T4E_14_TOTALBENEFITSPAID=       175.00\n");
  EXPECT_EQ(employees(), (std::vector<std::string>{"Smith|1|1|175.00|0.00|Smith, Anna B"}));
  EXPECT_EQ(counts(), (PayerCounts{1, 1}));
}

}  // namespace
}  // namespace brenvik::records
