/*
 * Lays out the payer record as one constexpr field table, derives its three keys from it by field
 * name and ties both together in kPayerLayout. The static_asserts at the end stop the build if
 * sizes, offsets or the entry count drift. The record has no memos.
 */
#pragma once
// The payer record (549 bytes), shared by Payer, Payer2 and Payer2014. The
// offsets are part of the table file format.

#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

// The number after a group's size counts the entries inside it: SLIP_NAME spans 4 x 30 + 26 + 10 +
// 2 + 4 = 162 bytes over eight entries. A DECIMAL of n bytes holds 2n - 1 digits, so BUSNUMPD7A
// has room for 13.
inline constexpr std::array kPayerFields{
    Long("AUTOINC", 0),
    String("USER_ID", 4, 8),
    String("DATAORGAMCXL", 12, 1),
    Group("SLIP_NAME", 13, 162, 8),
    String("SLIPNAME_01", 13, 30),
    String("SLIPNAME_02", 43, 30),
    String("SLIPADDR_01", 73, 30),
    String("SLIPADDR_02", 103, 30),
    String("SLIPCITY", 133, 26),
    String("SLIPPCODE", 159, 10),
    String("SLIPPROV", 169, 2),
    String("SLIPCOUNTRY_CODE", 171, 4),
    Group("SLIP_MISC", 175, 263, 4),
    String("YEAR", 175, 4),
    Short("NUMBERONFILE", 179),
    Short("NUMBERSLIPST4E", 181),
    String("MEMO", 183, 255),
    Group("FED_SUMMARY", 438, 16, 5),
    Decimal("BUSNUMPD7A", 438, 7, 0),
    Decimal("REMITTANCE_T4", 445, 6, 2),
    Byte("LANGUAGEISFRENCH", 451),
    String("FILINGMETHOD", 452, 1),
    String("SUMMARYTYPE", 453, 1),
    Group("SUMMARY_CERTIFICATION", 454, 87, 9),
    String("T1013_CONSENT", 454, 1),
    String("FILERNAME_03", 455, 30),
    Byte("CONTACTDEFAULT", 485),
    String("CONTACTNAME", 486, 22),
    Decimal("CONTACTPHONE", 508, 6, 0),
    Decimal("CONTACTPHONEEXTN", 514, 3, 0),
    Byte("CERTIFYDATE", 517),
    Byte("CERTIFYDEFAULT", 518),
    String("CERTIFYTITLE", 519, 22),
    Group("PDLOOKUPVALUES", 541, 8, 2),
    Long("PDL_SLIPPROV", 541),
    Long("PDL_SLIPCOUNTRY", 545),
};

// Names become field numbers that count groups too: SLIPNAME_01 is entry 5, so KEYSUMNAME has
// components 5 and 1.
inline constexpr std::array kPayerKeys{
    key(kPayerFields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kOpt | kNoCase, {"AUTOINC"}, true),
    key(kPayerFields, "KEYSUMNAME", "KeySumName", kDup | kOpt | kNoCase, {"SLIPNAME_01", "AUTOINC"}),
    key(kPayerFields, "KEYUSER", "KeyUser", kDup | kNoCase, {"USER_ID", "AUTOINC"}),
};

inline constexpr RecordLayout kPayerLayout{kPayerFields, kPayerKeys, {}, 549};

static_assert(check_layout(kPayerLayout));
// The 36 entries are 31 fields and 5 groups.
static_assert(kPayerFields.size() == 36);
static_assert(offset_of(kPayerLayout, "SLIPNAME_01") == 13 && offset_of(kPayerLayout, "BUSNUMPD7A") == 438);

}  // namespace brenvik::dictionary::layouts
