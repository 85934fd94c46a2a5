/*
 * Describes four fixed-length text records as constexpr tables of name, offset, length and
 * optional picture. Each table is wrapped in a RecordLayout with its total length, and a
 * static_assert runs check_layout over it, so a changed width has to be carried through the later
 * offsets and the total before the build passes. The transmitter and slip records are both 432
 * bytes long; the summary has the same 432 bytes plus a 100-byte group at its end. None of them
 * has keys or memos.
 */
#pragma once
// The files of a filing run: the interim return's transmitter, slip and
// summary records (fixed-length, binary driver) and the XML return's lines.
// Every field is text; a picture says how a number is written into it.

#include "dictionary/field_pictures.h"
#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

// TRANSMITTERID covers bytes 4 to 11 and names two following entries as its members: 2 + 6 = 8
// bytes. Writing either member therefore changes the group's bytes, and the next field starts at
// 12.
inline constexpr std::array kRctDataFields{
    String("RCTTYPE", 0, 3, pictures::N03),
    String("FEDDATATYPE", 3, 1, pictures::N01),
    Group("TRANSMITTERID", 4, 8, 2),
    String("TRANSMITTERALPHA", 4, 2),
    String("TRANSMITTERNUMERIC", 6, 6, pictures::N06),
    String("FEDTRANSMITTERTYPE", 12, 1, pictures::N01),
    String("SUMMARYCOUNT", 13, 6, pictures::N06),
    String("NAME01", 19, 30),
    String("NAME02", 49, 30),
    String("ADDR01", 79, 30),
    String("ADDR02", 109, 30),
    String("CITY", 139, 28),
    String("PROV", 167, 2),
    String("COUNTRY_CODE", 169, 3),
    String("POSTCODE", 172, 10),
    String("TECHNAME", 182, 22),
    String("TECHPHONE", 204, 10, pictures::N010),
    String("LANGCODE", 214, 1),
    String("TECHEMAIL", 215, 60),
    String("FILLER", 275, 157),
};

// The last filler brings the record to its length: 275 + 157 = 432. The empty braces mean no keys
// and no memos, for which a FileInstance leaves both pointers in its control block null.
inline constexpr RecordLayout kRctDataLayout{kRctDataFields, {}, {}, 432};
static_assert(check_layout(kRctDataLayout));

// The six note pairs take 2 + 9 = 11 bytes each, from 261 up to 327, where the tuition amounts
// begin. Another pair would move every later offset by 11 and have to come out of the closing
// filler (87 to 76) to keep the record at 432. Fillers inside the record are numbered because
// check_layout refuses a repeated name within one table; the same name in another table is fine.
inline constexpr std::array kRctSlipsFields{
    String("RCTTYPE", 0, 3, pictures::N03),
    String("SURNAME_1", 3, 20),
    String("GIVEN_1", 23, 12),
    String("INITIAL_1", 35, 1),
    String("ADDR_01", 36, 30),
    String("ADDR_02", 66, 30),
    String("CITY", 96, 28),
    String("PROV", 124, 2),
    String("COUNTRY_CODE", 126, 3),
    String("PCODE", 129, 10),
    String("SIN_1", 139, 9, pictures::N09),
    String("USER_ID", 148, 20),
    String("REMITTANCENUMBER", 168, 15, pictures::Remittance),
    String("REPORTCODE", 183, 1, pictures::N01),
    String("T4E_07_REPAYMENTRATE", 184, 3, pictures::N03),
    String("T4E_14_TOTALBENEFITSPAID", 187, 9, pictures::N09v2),
    String("T4E_15_REGULARBENEFITS", 196, 9, pictures::N09v2),
    String("FILLER_01", 205, 9),
    String("T4E_17_EMPLOYMENTBENEFITS", 214, 9, pictures::N09v2),
    String("FILLER_02", 223, 18),
    String("T4E_22_INCOMETAX", 241, 9, pictures::N09v2),
    String("T4E_23_INCOMETAXQUE", 250, 9, pictures::N09v2),
    String("AMENDMENTCODE", 259, 2, pictures::N02),
    String("NOTECODE01", 261, 2, pictures::N02),
    String("NOTEAMT01", 263, 9, pictures::N09v2),
    String("NOTECODE02", 272, 2, pictures::N02),
    String("NOTEAMT02", 274, 9, pictures::N09v2),
    String("NOTECODE03", 283, 2, pictures::N02),
    String("NOTEAMT03", 285, 9, pictures::N09v2),
    String("NOTECODE04", 294, 2, pictures::N02),
    String("NOTEAMT04", 296, 9, pictures::N09v2),
    String("NOTECODE05", 305, 2, pictures::N02),
    String("NOTEAMT05", 307, 9, pictures::N09v2),
    String("NOTECODE06", 316, 2, pictures::N02),
    String("NOTEAMT06", 318, 9, pictures::N09v2),
    String("T4E_20_TUITIONTAXABLE", 327, 9, pictures::N09v2),
    String("T4E_21_TUITIONNONTAXABLE", 336, 9, pictures::N09v2),
    String("FILLER", 345, 87),
};

inline constexpr RecordLayout kRctSlipsLayout{kRctSlipsFields, {}, {}, 432};
static_assert(check_layout(kRctSlipsLayout));

// Several names recur from the slip table at other offsets and widths: T4E_22_INCOMETAX is 9 bytes
// at 241 there and 13 bytes at 333 here. Code must therefore take offsets from the layout of the
// record it holds. The amounts are not in number order either: T4E_21 stands after T4E_24 and a
// filler, at 411.
inline constexpr std::array kRctSumsFields{
    String("RCTTYPE", 0, 3, pictures::N03),
    String("REMITTANCENUMBER", 3, 15, pictures::Remittance),
    String("SLIPNAME_01", 18, 30),
    String("SLIPNAME_02", 48, 30),
    String("FILERNAME_03", 78, 30),
    String("SLIPADDR_01", 108, 30),
    String("SLIPADDR_02", 138, 30),
    String("SLIPCITY", 168, 28),
    String("SLIPPROV", 196, 2),
    String("SLIPCOUNTRY_CODE", 198, 3),
    String("SLIPPCODE", 201, 10),
    String("ACCTGNAME", 211, 22),
    String("ACCTGPHONE", 233, 10, pictures::N010),
    String("YEAR", 243, 4, pictures::N04),
    String("NUMBERSLIPS", 247, 7, pictures::N07),
    String("REPORTCODE", 254, 1, pictures::N01),
    String("T4E_14_TOTALBENEFITSPAID", 255, 13, pictures::N013v2),
    String("T4E_15_REGULARBENEFITS", 268, 13, pictures::N013v2),
    String("FILLER_01", 281, 13),
    String("T4E_17_EMPLOYMENTBENEFITS", 294, 13, pictures::N013v2),
    String("FILLER_02", 307, 13),
    String("T4E_20_TUITIONTAXABLE", 320, 13, pictures::N013v2),
    String("T4E_22_INCOMETAX", 333, 13, pictures::N013v2),
    String("T4E_23_INCOMETAXQUE", 346, 13, pictures::N013v2),
    String("T4E_24_NONRESIDENTTAX", 359, 13, pictures::N013v2),
    String("FILLER_03", 372, 39),
    String("T4E_21_TUITIONNONTAXABLE", 411, 13, pictures::N013v2),
    String("FILLER", 424, 8),
    Group("NORVEGROUP", 432, 100, 3),
    String("NORVEFILLER", 432, 89),
    String("NORVEPAYERUSER_ID", 521, 8),
    String("NORVERCTDISKNUMBER", 529, 3, pictures::N03),
};

// The fields before NORVEGROUP end at 424 + 8 = 432, and its members add 89 + 8 + 3 = 100, which
// gives 532.
inline constexpr RecordLayout kRctSumsLayout{kRctSumsFields, {}, {}, 532};
static_assert(check_layout(kRctSumsLayout));

inline constexpr std::array kOutputXmlFields{
    String("DATAFIELD", 0, 250),
};

inline constexpr RecordLayout kOutputXmlLayout{kOutputXmlFields, {}, {}, 250};
static_assert(check_layout(kOutputXmlLayout));

}  // namespace brenvik::dictionary::layouts
