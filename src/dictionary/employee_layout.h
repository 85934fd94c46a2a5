/*
 * Describes the employee record as compile-time tables of fields and keys, joined into one layout
 * that the static_asserts check during the build. Field order matters as well as offset: key
 * components refer to fields by position, so an inserted field shifts the numbers of those after
 * it.
 */
#pragma once
// The employee (recipient) record (335 bytes), shared by Employee, Recipient2
// and Employee2014. The offsets are part of the table file format.

#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

// A group shares the offset of its first member and gives its length and its number of entries.
// EMPLOYEE_NAME starts at 14 and spans 247 bytes, so it ends at 261, just after SIN_1 (257 plus
// 4), its twelfth entry.
inline constexpr std::array kEmployeeFields{
    Long("PAYERAUTOINC", 0),
    Long("AUTOINC", 4),
    String("USER_ID", 8, 6),
    Group("EMPLOYEE_NAME", 14, 247, 12),
    String("SURNAME_1", 14, 30),
    String("GIVEN_1", 44, 20),
    String("INITIAL_1", 64, 1),
    String("NAME_01", 65, 45),
    String("NAME_02", 110, 45),
    String("ADDR_01", 155, 30),
    String("ADDR_02", 185, 30),
    String("CITY", 215, 26),
    String("PROV", 241, 2),
    String("PCODE", 243, 10),
    String("COUNTRY_CODE", 253, 4),
    Long("SIN_1", 257),
    Group("SLIP_MISC", 261, 2, 2),
    Byte("PRINT_T4E", 261),
    Byte("LANGUAGEISFRENCH", 262),
    Group("T4_SLIPAMOUNTS", 263, 64, 15),
    Byte("T4E_07_REPAYMENTRATE", 263),
    Decimal("T4E_14_TOTALBENEFITSPAID", 264, 5, 2),
    Decimal("T4E_15_REGULARBENEFITS", 269, 4, 2),
    Decimal("T4E_17_EMPLOYMENTBENEFITS", 273, 4, 2),
    Decimal("T4E_18_TAXEXEMPTBENEFITS", 277, 4, 2),
    Decimal("T4E_20_TUITIONTAXABLE", 281, 4, 2),
    Decimal("T4E_21_TUITIONNONTAXABLE", 285, 4, 2),
    Decimal("T4E_22_INCOMETAX", 289, 5, 2),
    Decimal("T4E_23_INCOMETAXQUE", 294, 4, 2),
    Decimal("T4E_24_NONRESIDENTTAX", 298, 4, 2),
    Decimal("T4E_26_OVERPAYMENTREPAID", 302, 5, 2),
    Decimal("T4E_27_REVERSAL_INCOMETAX", 307, 5, 2),
    Decimal("T4E_30_TOTALREPAYMENT", 312, 5, 2),
    Decimal("T4E_33_CONSOLIDATEDREVENUE", 317, 5, 2),
    Decimal("T4E_36_QUEPARENTAL", 322, 5, 2),
    Group("PDL_LOOKUP", 327, 8, 2),
    Long("PDL_PROV", 327),
    Long("PDL_COUNTRY", 331),
};

// KEYNAME and KEYUSER end in AUTOINC, so two employees of one payer may share a name or user id
// without a duplicate key.
inline constexpr std::array kEmployeeKeys{
    key(kEmployeeFields, "KEYNAME", "KeyName", kNoCase, {"PAYERAUTOINC", "NAME_01", "AUTOINC"}),
    key(kEmployeeFields, "KEYUSER", "KeyUser", kNoCase, {"PAYERAUTOINC", "USER_ID", "AUTOINC"}),
    key(kEmployeeFields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kNoCase, {"AUTOINC"}, true),
    key(kEmployeeFields, "KEYPAYER", "KeyPayer", kDup | kNoCase, {"PAYERAUTOINC", "AUTOINC"}),
};

// 335 is the end of the last field: PDL_COUNTRY at 331 plus 4 bytes.
inline constexpr RecordLayout kEmployeeLayout{kEmployeeFields, kEmployeeKeys, {}, 335};

static_assert(check_layout(kEmployeeLayout));
// Groups count as fields here, so the 38 includes the four group entries.
static_assert(kEmployeeFields.size() == 38);
static_assert(offset_of(kEmployeeLayout, "SIN_1") == 257);

}  // namespace brenvik::dictionary::layouts
