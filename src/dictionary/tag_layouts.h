/*
 * Describes the records of four tables at compile time, each as fields, keys and a checked layout.
 * Every compound key begins with USER or USR, so the rows that share that value lie together and
 * can be read as one run. Keys name their fields, so a renamed field must be renamed in its keys
 * as well.
 */
#pragma once
// The selection tables: print sequences, tags, tag positions and tag sets.

#include "dictionary/record_declaration.h"

namespace brenvik::dictionary::layouts {

// Fields are packed without alignment: TAGNUMBER takes 2 bytes at 8, so PAYERAUTOINC starts at 10.
// An ordinary C++ struct with these members would not match the record.
inline constexpr std::array kPrintOne45Fields{
    Long("AUTOINC", 0),
    Long("USER", 4),
    Short("TAGNUMBER", 8),
    Long("PAYERAUTOINC", 10),
    String("NAME", 14, 45),
    Long("RCPTAUTOINC", 59),
};

// Within one user and tag number the sequence runs by payer and then by name, with RCPTAUTOINC
// last to order equal names.
inline constexpr std::array kPrintOne45Keys{
    key(kPrintOne45Fields, "KEYAUTOINC", "KeyAutoInc", kPrimary | kOpt | kNoCase, {"AUTOINC"}, true),
    key(kPrintOne45Fields, "KEYPRINTSEQ", "KeyPrintSeq", kDup | kOpt | kNoCase,
        {"USER", "TAGNUMBER", "PAYERAUTOINC", "NAME", "RCPTAUTOINC"}),
};

inline constexpr RecordLayout kPrintOne45Layout{kPrintOne45Fields, kPrintOne45Keys, {}, 63};
static_assert(check_layout(kPrintOne45Layout));

inline constexpr std::array kTagFileFields{
    Long("USR", 0),
    Short("TBL", 4),
    Long("PTR", 6),
    String("VAL", 10, 10),
    Group("NORVEADDITIONS", 20, 51, 2),
    Long("PAYERAUTOINC", 20),
    String("SUMNAME", 24, 47),
};

// PAYERKEY puts SUMNAME before PAYERAUTOINC, the reverse of their order in the record; the parts
// of a key need not follow record order.
inline constexpr std::array kTagFileKeys{
    key(kTagFileFields, "PTRKEY", "PtrKey", kPrimary | kOpt | kNoCase, {"USR", "TBL", "PTR"}),
    key(kTagFileFields, "VALKEY", "ValKey", kDup | kOpt | kNoCase, {"USR", "TBL", "VAL"}),
    key(kTagFileFields, "PAYERKEY", "Payer summary name key", kDup | kOpt | kNoCase,
        {"USR", "TBL", "SUMNAME", "PAYERAUTOINC"}, false, true),
};

inline constexpr RecordLayout kTagFileLayout{kTagFileFields, kTagFileKeys, {}, 71};
static_assert(check_layout(kTagFileLayout));

inline constexpr std::array kTagFilePosFields{
    Long("USR", 0),
    Short("TBL", 4),
    String("POS", 6, 256),
    String("VAL", 262, 10),
};

// POSKEY is 4 + 2 + 256 = 262 bytes long, by far the longest key of these tables.
inline constexpr std::array kTagFilePosKeys{
    key(kTagFilePosFields, "POSKEY", "PosKey", kPrimary | kOpt | kNoCase, {"USR", "TBL", "POS"}),
    key(kTagFilePosFields, "VALKEY", "ValKey", kDup | kOpt | kNoCase, {"USR", "TBL", "VAL"}),
};

inline constexpr RecordLayout kTagFilePosLayout{kTagFilePosFields, kTagFilePosKeys, {}, 272};
static_assert(check_layout(kTagFilePosLayout));

inline constexpr std::array kTagSetFields{
    Short("TBL", 0),
    Long("USR", 2),
    String("SOURCE", 6, 50),
    Long("DATE", 56),  // a day number
    Long("COUNT", 60),
    String("DESCRIPTION", 64, 250),
};

// The primary key is TBL alone, so a table number stands for one set across all users. The other
// two keys find the sets of one user.
inline constexpr std::array kTagSetKeys{
    key(kTagSetFields, "TBLKEY", "TblKey", kPrimary | kNoCase, {"TBL"}),
    key(kTagSetFields, "USRTBLKEY", "UsrTblKey", kDup | kOpt | kNoCase, {"USR", "TBL"}),
    key(kTagSetFields, "USRSOURCEDATEKEY", "UsrSourceDateKey", kDup | kOpt | kNoCase, {"USR", "SOURCE", "DATE"}),
};

inline constexpr RecordLayout kTagSetLayout{kTagSetFields, kTagSetKeys, {}, 314};
static_assert(check_layout(kTagSetLayout));

}  // namespace brenvik::dictionary::layouts
