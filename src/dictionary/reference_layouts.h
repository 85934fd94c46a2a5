/*
 * Lays out the fixed-length records of three tables at compile time: an array of fields, an array
 * of keys that refer to those fields by name, and a RecordLayout that joins both with the record
 * length. Offsets count bytes from 0 and the fields follow one another without gaps. Widening one
 * field therefore moves the offsets after it, the size of the group around it and the record
 * length. A layout that check_layout rejects does not compile.
 */
#pragma once
// Transmitter, Users and Lookup: the reference tables in the working directory.

#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

// A group covers the bytes of the fields listed after it and adds none of its own. SENDER starts
// at 4 and is 289 long, so it ends at 293, where FEDERAL begins; its 17 counts the members from
// NAME01 to LANGUAGEISFRENCH. A new member changes both figures.
inline constexpr std::array kTransmitterFields{
    Long("AUTOINC", 0),
    Group("SENDER", 4, 289, 17),
    String("NAME01", 4, 30),
    String("NAME02", 34, 30),
    String("ADDR01", 64, 30),
    String("ADDR02", 94, 30),
    String("CITY", 124, 28),
    String("PROV", 152, 2),
    String("POSTCODE", 154, 10),
    String("TECHSEX", 164, 1),
    String("TECHNAME", 165, 22),
    Decimal("TECHPHONE", 187, 6, 0),
    Decimal("TECHEXTENSION", 193, 3, 0),
    String("TECHEMAIL", 196, 60),
    Decimal("TECHFAX", 256, 6, 0),
    String("ACCTGNAME", 262, 22),
    Decimal("ACCTGPHONE", 284, 6, 0),
    UShort("ACCTGEXTENSION", 290),
    String("LANGUAGEISFRENCH", 292, 1),
    Group("FEDERAL", 293, 6, 3),
    Long("FEDMMNUMBER", 293),
    String("FEDDATATYPE", 297, 1),
    String("FEDTRANSMITTERTYPE", 298, 1),
    Group("QUEBEC", 299, 25, 6),
    Long("QUENPNUMBER", 299),
    String("QUEENTERPRISENUM", 303, 10),
    Decimal("QUEIDENTIFIER", 313, 8, 0),
    String("QUEDATATYPE", 321, 1),
    String("QUETRANSMITTERTYPE", 322, 1),
    String("QUERELEVESOURCE", 323, 1),
    Group("SERIALNUMBERS", 324, 48, 12),
    Long("SERIAL_R1_LASER", 324),
    Long("SERIAL_R3_LASER", 328),
    Long("SERIAL_R4_LASER", 332),
    Long("SERIAL_R24_LASER", 336),
    Long("SERIAL_R30_LASER", 340),
    Long("SERIAL_R31_LASER", 344),
    Long("SERIAL_R1_MFILE", 348),
    Long("SERIAL_R3_MFILE", 352),
    Long("SERIAL_R4_MFILE", 356),
    Long("SERIAL_R24_MFILE", 360),
    Long("SERIAL_R30_MFILE", 364),
    Long("SERIAL_R31_MFILE", 368),
    Group("PDLOOKUPVALUES", 372, 8, 2),
    Long("PDL_PROV", 372),
    Long("PDL_COUNTRY", 376),
};

// Unlike the primary keys of Users and Lookup, this one does not carry kOpt.
inline constexpr std::array kTransmitterKeys{
    key(kTransmitterFields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kNoCase, {"AUTOINC"}, true),
};

// The length is the end of the last field: PDL_COUNTRY at 376 plus 4 bytes makes 380.
inline constexpr RecordLayout kTransmitterLayout{kTransmitterFields, kTransmitterKeys, {}, 380};
static_assert(check_layout(kTransmitterLayout));

// DEFAULTS covers bytes 39 up to 104 and CONSENTFORM 184 up to 365; PATHLASTUSED lies between them
// and belongs to neither.
inline constexpr std::array kUsersFields{
    Long("AUTOINC", 0),
    String("USERNAME", 4, 35),
    Group("DEFAULTS", 39, 65, 6),
    Byte("TAXOFFICE", 39),
    String("TAXOFFICENAME", 40, 14),
    String("CONTACTSURNAME", 54, 14),
    String("CONTACTGIVENNAME", 68, 8),
    Decimal("CONTACTPHONE", 76, 6, 0),
    String("CERTIFYTITLE", 82, 22),
    String("PATHLASTUSED", 104, 80),
    Group("CONSENTFORM", 184, 181, 6),
    String("FIRMNAME1", 184, 35),
    String("FIRMNAME2", 219, 35),
    String("FIRMNAME3", 254, 35),
    String("FIRMNAME4", 289, 35),
    String("FIRMNAME5", 324, 35),
    Decimal("FIRMPHONE", 359, 6, 0),
};

inline constexpr std::array kUsersKeys{
    key(kUsersFields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kOpt | kNoCase, {"AUTOINC"}, true),
    key(kUsersFields, "KEYUSERNAME", "KeyUserName", kNoCase, {"USERNAME"}),
};

// FIRMPHONE at 359 plus its 6 bytes gives 365.
inline constexpr RecordLayout kUsersLayout{kUsersFields, kUsersKeys, {}, 365};
static_assert(check_layout(kUsersLayout));

inline constexpr std::array kLookupFields{
    Long("AUTOINC", 0),
    Long("TOPIC", 4),
    String("ABBREVIATION", 8, 4),
    String("DESC", 12, 35),
};

// Both secondary keys lead with TOPIC, so the entries of one topic lie together, ordered by
// abbreviation or by description.
inline constexpr std::array kLookupKeys{
    key(kLookupFields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kOpt | kNoCase, {"AUTOINC"}, true),
    key(kLookupFields, "KEY_CODE", "Key_Code", kOpt | kNoCase, {"TOPIC", "ABBREVIATION"}),
    key(kLookupFields, "KEY_DESC", "Key_Desc", kOpt | kNoCase, {"TOPIC", "DESC"}),
};

inline constexpr RecordLayout kLookupLayout{kLookupFields, kLookupKeys, {}, 47};
static_assert(check_layout(kLookupLayout));

}  // namespace brenvik::dictionary::layouts
