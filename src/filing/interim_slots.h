/*
 * Maps named record fields to the Slot values through which the filing run addresses bytes in its
 * fixed records. The namespaces tra through emp cover the records the run draws on, and rct, slip
 * and sums cover the transmitter, slip and summary records it builds. A value travels from a slot
 * of the first group to one of the second, often under the same constant name. The layouts are the
 * single source of positions, so a layout change moves the slots with it at the next build. A slot
 * fits only records of the layout it was taken from.
 */
#pragma once
// The fields the filing run reads and writes, resolved from the record
// layouts at compile time.

#include "dictionary/employee_layout.h"
#include "dictionary/filing_layouts.h"
#include "dictionary/payer_layout.h"
#include "dictionary/reference_layouts.h"
#include "dictionary/tag_layouts.h"
#include "filing/record_slots.h"

namespace brenvik::filing::slots {

namespace L = dictionary::layouts;

namespace tra {
// The name kAutoInc recurs in usr, loo, pyr and emp with a different layout behind each. Keep the
// namespace qualifier at the point of use: a slot from the wrong namespace has the same type and
// compiles, but addresses the wrong bytes.
inline constexpr Slot kAutoInc = slot(L::kTransmitterLayout, "AUTOINC");
inline constexpr Slot kName01 = slot(L::kTransmitterLayout, "NAME01");
inline constexpr Slot kName02 = slot(L::kTransmitterLayout, "NAME02");
inline constexpr Slot kAddr01 = slot(L::kTransmitterLayout, "ADDR01");
inline constexpr Slot kAddr02 = slot(L::kTransmitterLayout, "ADDR02");
inline constexpr Slot kCity = slot(L::kTransmitterLayout, "CITY");
inline constexpr Slot kPostCode = slot(L::kTransmitterLayout, "POSTCODE");
inline constexpr Slot kTechName = slot(L::kTransmitterLayout, "TECHNAME");
inline constexpr Slot kTechPhone = slot(L::kTransmitterLayout, "TECHPHONE");
inline constexpr Slot kTechEmail = slot(L::kTransmitterLayout, "TECHEMAIL");
// The transmitter record built by the run has no field of this name; its language field is
// rct::kLangCode. The value therefore can't be carried over by matching names, as it can for
// NAME01 or CITY.
inline constexpr Slot kLanguageIsFrench = slot(L::kTransmitterLayout, "LANGUAGEISFRENCH");
inline constexpr Slot kFedMmNumber = slot(L::kTransmitterLayout, "FEDMMNUMBER");
inline constexpr Slot kFedDataType = slot(L::kTransmitterLayout, "FEDDATATYPE");
inline constexpr Slot kFedTransmitterType = slot(L::kTransmitterLayout, "FEDTRANSMITTERTYPE");
// Province and country are reached here through the PDL_ fields alone, whereas the output record
// has PROV and COUNTRY_CODE. Elsewhere the plain fields exist too: emp has kProv and kCountryCode
// beside its kPdlCountry.
inline constexpr Slot kPdlProv = slot(L::kTransmitterLayout, "PDL_PROV");
inline constexpr Slot kPdlCountry = slot(L::kTransmitterLayout, "PDL_COUNTRY");
}  // namespace tra

namespace usr {
inline constexpr Slot kAutoInc = slot(L::kUsersLayout, "AUTOINC");
// The operator's contact name lies in two fields, while pyr::kContactName and sums::kAcctgName are
// one field each. A payer that takes the operator's contact needs both parts brought together, and
// the joined text has to fit the single summary field.
inline constexpr Slot kContactSurname = slot(L::kUsersLayout, "CONTACTSURNAME");
inline constexpr Slot kContactGivenName = slot(L::kUsersLayout, "CONTACTGIVENNAME");
inline constexpr Slot kContactPhone = slot(L::kUsersLayout, "CONTACTPHONE");
}  // namespace usr

namespace loo {
inline constexpr Slot kAutoInc = slot(L::kLookupLayout, "AUTOINC");
inline constexpr Slot kTopic = slot(L::kLookupLayout, "TOPIC");
inline constexpr Slot kAbbreviation = slot(L::kLookupLayout, "ABBREVIATION");
}  // namespace loo

namespace tf {
inline constexpr Slot kUsr = slot(L::kTagFileLayout, "USR");
inline constexpr Slot kTbl = slot(L::kTagFileLayout, "TBL");
inline constexpr Slot kPtr = slot(L::kTagFileLayout, "PTR");
}  // namespace tf

namespace pyr {
// This is the number that InterimPayer::payer carries, not kUserId. Keep the two apart: both
// identify a payer record, but they are separate fields of the layout.
inline constexpr Slot kAutoInc = slot(L::kPayerLayout, "AUTOINC");
inline constexpr Slot kUserId = slot(L::kPayerLayout, "USER_ID");
inline constexpr Slot kDataOrgAmCxl = slot(L::kPayerLayout, "DATAORGAMCXL");
inline constexpr Slot kSlipName01 = slot(L::kPayerLayout, "SLIPNAME_01");
inline constexpr Slot kSlipName02 = slot(L::kPayerLayout, "SLIPNAME_02");
inline constexpr Slot kSlipAddr01 = slot(L::kPayerLayout, "SLIPADDR_01");
inline constexpr Slot kSlipAddr02 = slot(L::kPayerLayout, "SLIPADDR_02");
inline constexpr Slot kSlipCity = slot(L::kPayerLayout, "SLIPCITY");
inline constexpr Slot kSlipPCode = slot(L::kPayerLayout, "SLIPPCODE");
inline constexpr Slot kSlipProv = slot(L::kPayerLayout, "SLIPPROV");
inline constexpr Slot kSlipCountryCode = slot(L::kPayerLayout, "SLIPCOUNTRY_CODE");
// Decides whether a payer is filed at all: one whose year differs from the run's goes to the
// skipped list with its reason, and contributes no slips and no summary.
inline constexpr Slot kYear = slot(L::kPayerLayout, "YEAR");
inline constexpr Slot kBusNum = slot(L::kPayerLayout, "BUSNUMPD7A");
inline constexpr Slot kFilerName03 = slot(L::kPayerLayout, "FILERNAME_03");
inline constexpr Slot kContactDefault = slot(L::kPayerLayout, "CONTACTDEFAULT");
// Contact name and phone of the payer itself. They stand aside when the payer takes the operator's
// contact, which then comes from usr::kContactSurname, usr::kContactGivenName and
// usr::kContactPhone.
inline constexpr Slot kContactName = slot(L::kPayerLayout, "CONTACTNAME");
inline constexpr Slot kContactPhone = slot(L::kPayerLayout, "CONTACTPHONE");
inline constexpr Slot kPdlSlipCountry = slot(L::kPayerLayout, "PDL_SLIPCOUNTRY");
}  // namespace pyr

namespace emp {
// Ties a recipient to its payer by holding the payer's pyr::kAutoInc; the recipient's own number
// is the separate kAutoInc below. Mixing them up would gather slips under the wrong payer.
inline constexpr Slot kPayerAutoInc = slot(L::kEmployeeLayout, "PAYERAUTOINC");
inline constexpr Slot kAutoInc = slot(L::kEmployeeLayout, "AUTOINC");
inline constexpr Slot kUserId = slot(L::kEmployeeLayout, "USER_ID");
inline constexpr Slot kSurname = slot(L::kEmployeeLayout, "SURNAME_1");
inline constexpr Slot kGiven = slot(L::kEmployeeLayout, "GIVEN_1");
inline constexpr Slot kInitial = slot(L::kEmployeeLayout, "INITIAL_1");
inline constexpr Slot kAddr01 = slot(L::kEmployeeLayout, "ADDR_01");
inline constexpr Slot kAddr02 = slot(L::kEmployeeLayout, "ADDR_02");
inline constexpr Slot kCity = slot(L::kEmployeeLayout, "CITY");
inline constexpr Slot kProv = slot(L::kEmployeeLayout, "PROV");
inline constexpr Slot kPCode = slot(L::kEmployeeLayout, "PCODE");
inline constexpr Slot kCountryCode = slot(L::kEmployeeLayout, "COUNTRY_CODE");
inline constexpr Slot kSin = slot(L::kEmployeeLayout, "SIN_1");
// A recipient counts toward the return when its slip is printed. A payer with recipients but none
// of them printed is left out like a payer with no recipients.
inline constexpr Slot kPrintT4E = slot(L::kEmployeeLayout, "PRINT_T4E");
inline constexpr Slot kBox07 = slot(L::kEmployeeLayout, "T4E_07_REPAYMENTRATE");
inline constexpr Slot kBox14 = slot(L::kEmployeeLayout, "T4E_14_TOTALBENEFITSPAID");
inline constexpr Slot kBox15 = slot(L::kEmployeeLayout, "T4E_15_REGULARBENEFITS");
inline constexpr Slot kBox17 = slot(L::kEmployeeLayout, "T4E_17_EMPLOYMENTBENEFITS");
// Boxes 18, 24, 26, 27, 30, 33 and 36 have slots here but none in slip, so a value in one of them
// can't reach the slip by a copy between slots of the same name.
inline constexpr Slot kBox18 = slot(L::kEmployeeLayout, "T4E_18_TAXEXEMPTBENEFITS");
inline constexpr Slot kBox20 = slot(L::kEmployeeLayout, "T4E_20_TUITIONTAXABLE");
inline constexpr Slot kBox21 = slot(L::kEmployeeLayout, "T4E_21_TUITIONNONTAXABLE");
inline constexpr Slot kBox22 = slot(L::kEmployeeLayout, "T4E_22_INCOMETAX");
inline constexpr Slot kBox23 = slot(L::kEmployeeLayout, "T4E_23_INCOMETAXQUE");
inline constexpr Slot kBox24 = slot(L::kEmployeeLayout, "T4E_24_NONRESIDENTTAX");
inline constexpr Slot kBox26 = slot(L::kEmployeeLayout, "T4E_26_OVERPAYMENTREPAID");
inline constexpr Slot kBox27 = slot(L::kEmployeeLayout, "T4E_27_REVERSAL_INCOMETAX");
inline constexpr Slot kBox30 = slot(L::kEmployeeLayout, "T4E_30_TOTALREPAYMENT");
inline constexpr Slot kBox33 = slot(L::kEmployeeLayout, "T4E_33_CONSOLIDATEDREVENUE");
inline constexpr Slot kBox36 = slot(L::kEmployeeLayout, "T4E_36_QUEPARENTAL");
inline constexpr Slot kPdlCountry = slot(L::kEmployeeLayout, "PDL_COUNTRY");
}  // namespace emp

namespace rct {
// The transmitter, slip and summary records share one file, and each begins its slot list with its
// own RCTTYPE. The three kType slots come from three layouts and are not interchangeable.
inline constexpr Slot kType = slot(L::kRctDataLayout, "RCTTYPE");
inline constexpr Slot kDataType = slot(L::kRctDataLayout, "FEDDATATYPE");
// The transmitter number takes two fields in this record, a letter part here and a digit part in
// kNumeric, where tra has the single kFedMmNumber.
inline constexpr Slot kAlpha = slot(L::kRctDataLayout, "TRANSMITTERALPHA");
inline constexpr Slot kNumeric = slot(L::kRctDataLayout, "TRANSMITTERNUMERIC");
inline constexpr Slot kTransmitterType = slot(L::kRctDataLayout, "FEDTRANSMITTERTYPE");
// The transmitter record stands first in the file, yet this count depends on how many payers are
// accepted. It can be final only once the payers have been examined, which building in memory
// before writing makes possible.
inline constexpr Slot kSummaryCount = slot(L::kRctDataLayout, "SUMMARYCOUNT");
inline constexpr Slot kName01 = slot(L::kRctDataLayout, "NAME01");
inline constexpr Slot kName02 = slot(L::kRctDataLayout, "NAME02");
inline constexpr Slot kAddr01 = slot(L::kRctDataLayout, "ADDR01");
inline constexpr Slot kAddr02 = slot(L::kRctDataLayout, "ADDR02");
inline constexpr Slot kCity = slot(L::kRctDataLayout, "CITY");
inline constexpr Slot kProv = slot(L::kRctDataLayout, "PROV");
inline constexpr Slot kCountryCode = slot(L::kRctDataLayout, "COUNTRY_CODE");
inline constexpr Slot kPostCode = slot(L::kRctDataLayout, "POSTCODE");
inline constexpr Slot kTechName = slot(L::kRctDataLayout, "TECHNAME");
inline constexpr Slot kTechPhone = slot(L::kRctDataLayout, "TECHPHONE");
inline constexpr Slot kLangCode = slot(L::kRctDataLayout, "LANGCODE");
inline constexpr Slot kTechEmail = slot(L::kRctDataLayout, "TECHEMAIL");
}  // namespace rct

namespace slip {
inline constexpr Slot kType = slot(L::kRctSlipsLayout, "RCTTYPE");
inline constexpr Slot kSurname = slot(L::kRctSlipsLayout, "SURNAME_1");
inline constexpr Slot kGiven = slot(L::kRctSlipsLayout, "GIVEN_1");
inline constexpr Slot kInitial = slot(L::kRctSlipsLayout, "INITIAL_1");
inline constexpr Slot kAddr01 = slot(L::kRctSlipsLayout, "ADDR_01");
inline constexpr Slot kAddr02 = slot(L::kRctSlipsLayout, "ADDR_02");
inline constexpr Slot kCity = slot(L::kRctSlipsLayout, "CITY");
inline constexpr Slot kProv = slot(L::kRctSlipsLayout, "PROV");
inline constexpr Slot kCountryCode = slot(L::kRctSlipsLayout, "COUNTRY_CODE");
inline constexpr Slot kPCode = slot(L::kRctSlipsLayout, "PCODE");
inline constexpr Slot kSin = slot(L::kRctSlipsLayout, "SIN_1");
inline constexpr Slot kUserId = slot(L::kRctSlipsLayout, "USER_ID");
inline constexpr Slot kRemittance = slot(L::kRctSlipsLayout, "REMITTANCENUMBER");
inline constexpr Slot kReportCode = slot(L::kRctSlipsLayout, "REPORTCODE");
inline constexpr Slot kBox07 = slot(L::kRctSlipsLayout, "T4E_07_REPAYMENTRATE");
inline constexpr Slot kBox14 = slot(L::kRctSlipsLayout, "T4E_14_TOTALBENEFITSPAID");
inline constexpr Slot kBox15 = slot(L::kRctSlipsLayout, "T4E_15_REGULARBENEFITS");
inline constexpr Slot kBox17 = slot(L::kRctSlipsLayout, "T4E_17_EMPLOYMENTBENEFITS");
inline constexpr Slot kBox22 = slot(L::kRctSlipsLayout, "T4E_22_INCOMETAX");
inline constexpr Slot kBox23 = slot(L::kRctSlipsLayout, "T4E_23_INCOMETAXQUE");
inline constexpr Slot kAmendmentCode = slot(L::kRctSlipsLayout, "AMENDMENTCODE");
// First of the six note codes, and the base for the others: code n, counted from 0, lies at
// kNoteCode01.offset + n * kNotePairStride. With a stride of 11, the third code (n = 2) is 22
// bytes past this one.
inline constexpr Slot kNoteCode01 = slot(L::kRctSlipsLayout, "NOTECODE01");
// Amount belonging to kNoteCode01. It moves by the same stride, so code and amount of one pair
// must be addressed with the same n.
inline constexpr Slot kNoteAmt01 = slot(L::kRctSlipsLayout, "NOTEAMT01");
inline constexpr Slot kBox20 = slot(L::kRctSlipsLayout, "T4E_20_TUITIONTAXABLE");
inline constexpr Slot kBox21 = slot(L::kRctSlipsLayout, "T4E_21_TUITIONNONTAXABLE");
// The six note pairs are 11 bytes apart.
inline constexpr std::uint32_t kNotePairStride = slot(L::kRctSlipsLayout, "NOTECODE02").offset - kNoteCode01.offset;
// Valid pair indexes run from 0 to 5, the last pair starting 5 * 11 = 55 bytes after the first.
// Unlike the stride, this count is not taken from the layout, so a change in the number of pairs
// there has to be repeated here by hand.
inline constexpr int kNotePairs = 6;
}  // namespace slip

namespace sums {
inline constexpr Slot kType = slot(L::kRctSumsLayout, "RCTTYPE");
inline constexpr Slot kRemittance = slot(L::kRctSumsLayout, "REMITTANCENUMBER");
inline constexpr Slot kSlipName01 = slot(L::kRctSumsLayout, "SLIPNAME_01");
inline constexpr Slot kSlipName02 = slot(L::kRctSumsLayout, "SLIPNAME_02");
inline constexpr Slot kFilerName03 = slot(L::kRctSumsLayout, "FILERNAME_03");
inline constexpr Slot kSlipAddr01 = slot(L::kRctSumsLayout, "SLIPADDR_01");
inline constexpr Slot kSlipAddr02 = slot(L::kRctSumsLayout, "SLIPADDR_02");
inline constexpr Slot kSlipCity = slot(L::kRctSumsLayout, "SLIPCITY");
inline constexpr Slot kSlipProv = slot(L::kRctSumsLayout, "SLIPPROV");
inline constexpr Slot kSlipCountryCode = slot(L::kRctSumsLayout, "SLIPCOUNTRY_CODE");
inline constexpr Slot kSlipPCode = slot(L::kRctSumsLayout, "SLIPPCODE");
inline constexpr Slot kAcctgName = slot(L::kRctSumsLayout, "ACCTGNAME");
inline constexpr Slot kAcctgPhone = slot(L::kRctSumsLayout, "ACCTGPHONE");
inline constexpr Slot kYear = slot(L::kRctSumsLayout, "YEAR");
// Belongs to one payer, not to the whole return. In the file the summary follows the slips it
// counts.
inline constexpr Slot kNumberSlips = slot(L::kRctSumsLayout, "NUMBERSLIPS");
inline constexpr Slot kReportCode = slot(L::kRctSumsLayout, "REPORTCODE");
// The totals start at box 14. Box 07 has no slot in this record because it is a rate for one
// recipient, and adding rates up gives no meaningful figure.
inline constexpr Slot kBox14 = slot(L::kRctSumsLayout, "T4E_14_TOTALBENEFITSPAID");
inline constexpr Slot kBox15 = slot(L::kRctSumsLayout, "T4E_15_REGULARBENEFITS");
// Fillers occupy bytes of the fixed record like any other field, so they hold the fields after
// them in position.
inline constexpr Slot kFiller01 = slot(L::kRctSumsLayout, "FILLER_01");
inline constexpr Slot kBox17 = slot(L::kRctSumsLayout, "T4E_17_EMPLOYMENTBENEFITS");
inline constexpr Slot kFiller02 = slot(L::kRctSumsLayout, "FILLER_02");
inline constexpr Slot kBox20 = slot(L::kRctSumsLayout, "T4E_20_TUITIONTAXABLE");
inline constexpr Slot kBox22 = slot(L::kRctSumsLayout, "T4E_22_INCOMETAX");
inline constexpr Slot kBox23 = slot(L::kRctSumsLayout, "T4E_23_INCOMETAXQUE");
// Box 24 has a slot here and in emp but none in slip, so a total for it has to come from the
// recipient records rather than from the finished slip fields.
inline constexpr Slot kBox24 = slot(L::kRctSumsLayout, "T4E_24_NONRESIDENTTAX");
inline constexpr Slot kFiller03 = slot(L::kRctSumsLayout, "FILLER_03");
inline constexpr Slot kBox21 = slot(L::kRctSumsLayout, "T4E_21_TUITIONNONTAXABLE");
inline constexpr Slot kPayerUserId = slot(L::kRctSumsLayout, "NORVEPAYERUSER_ID");
inline constexpr Slot kDiskNumber = slot(L::kRctSumsLayout, "NORVERCTDISKNUMBER");
}  // namespace sums

}  // namespace brenvik::filing::slots
