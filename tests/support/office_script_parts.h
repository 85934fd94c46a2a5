#pragma once
// Pieces of a brvscript office entered through the windows (English
// buttons): an operator chosen and the transmitter filled in, and one
// recipient of the payer entered last. Each test enters its own payer
// between them.

namespace brenvik::testing {

inline constexpr const char* kOperatorAndTransmitter =
    "menu Browse/Operators\n"
    "press Insert\nset USR:USERNAME LEE\nset USR:CONTACTGIVENNAME Lee\nset USR:CONTACTSURNAME Wong\n"
    "set USR:CONTACTPHONE 6045550199\npress OK\npress Select\n"
    "menu Internet/Transmitter\n"
    "set TRA:NAME01 Brenvik Payroll Services\nset TRA:ADDR01 200 Granville St\nset TRA:CITY Vancouver\n"
    "set TRA:POSTCODE V6C 1S4\nset TRA:TECHNAME Dana Smith\nset TRA:TECHPHONE 6045550123\n"
    "set TRA:TECHEMAIL dana@brenvik.example\ntab Filing data\nset TRA:FEDMMNUMBER 123456\npress OK\n";

inline constexpr const char* kOneRecipient =
    "menu Browse/T4E Employees\n"
    "press Insert\nset EMP:SIN_1 123456782\nset EMP:SURNAME_1 Smith\nset EMP:GIVEN_1 Anna\nset EMP:ADDR_01 5 Oak St\n"
    "set EMP:CITY Victoria\nset EMP:PCODE V8V 2B2\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 1000\n"
    "set EMP:T4E_22_INCOMETAX 150\npress OK\npress Close\n";

}  // namespace brenvik::testing
