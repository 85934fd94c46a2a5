#pragma once
// brvscript commands that set up the office the two-station tests share:
// an operator and a payer, then a recipient's form filled in (left open, so
// a test decides when it is stored).

namespace brenvik::testing {

inline constexpr const char* kOperatorAndPayer =
    "menu Browse/Operators\n"
    "press Insert\n"
    "set USR:USERNAME ANN\n"
    "press OK\n"
    "press Close\n"
    "menu Browse/Payers\n"
    "press Insert\n"
    "set PYR:SLIPNAME_01 Acme Widgets\n"
    "press OK\n"
    "press Select\n";

inline constexpr const char* kNewRecipient =
    "menu Browse/T4E Employees\n"
    "press Insert\n"
    "set EMP:SURNAME_1 Tremblay\n"
    "set EMP:GIVEN_1 Marie\n"
    "tab T4E\n"
    "set EMP:T4E_15_REGULARBENEFITS 100.00\n";

}  // namespace brenvik::testing
