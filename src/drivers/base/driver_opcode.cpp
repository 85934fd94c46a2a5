/*
 * Maps an operation code to its printed name by direct index into a constant table. opcode_name
 * checks the range first and then reads the entry, so a lookup neither searches nor allocates, and
 * there is no shared state to guard.
 */
#include "drivers/base/driver_opcode.h"

#include <array>

namespace brenvik::drivers {
namespace {

// An entry's position is its code, so the order must match DriverOpcode: one name inserted or
// dropped shifts all later ones. The size is 108 + 1 because code 0 has a slot too. Surplus
// entries fail to compile, but missing ones at the end silently become empty views, so raising
// kLastRuledOpcode calls for new entries here. Unnamed codes keep "" to hold their place.
constexpr std::array<std::string_view, kLastRuledOpcode + 1> kNames = {
    "",  // 0
    "ADD",  // 1
    "BOF",  // 2
    "BUILDfile",  // 3
    "APPEND",  // 4
    "BUILDdyn",  // 5
    "BUILDkey",  // 6
    "CLOSE",  // 7
    "COMMIT",  // 8
    "COPY",  // 9
    "CREATE",  // 10
    "DELETE",  // 11
    "DUPLICATE",  // 12
    "EMPTY",  // 13
    "EOF",  // 14
    "GETfilekey",  // 15
    "GETfileptr",  // 16
    "GETkeyptr",  // 17
    "HOLDfile",  // 18
    "HOLDfilesec",  // 19
    "LOCKfile",  // 20
    "LOCKfilesec",  // 21
    "LOGOUT",  // 22
    "NAME",  // 23
    "NEXT",  // 24
    "OPEN",  // 25
    "PACK",  // 26
    "POINTERfile",  // 27
    "POINTERkey",  // 28
    "FLUSH",  // 29
    "PUT",  // 30
    "PREVIOUS",  // 31
    "RECORDSfile",  // 32
    "RECORDSkey",  // 33
    "BUILDdynfilter",  // 34
    "STARTRAN",  // 35
    "RELEASE",  // 36
    "REMOVE",  // 37
    "RENAME",  // 38
    "ENDTRAN",  // 39
    "ROLLBACK",  // 40
    "SETfile",  // 41
    "SETfilekey",  // 42
    "SETfileptr",  // 43
    "SETkey",  // 44
    "SETkeykey",  // 45
    "SETkeyptr",  // 46
    "SETkeykeyptr",  // 47
    "SHARE",  // 48
    "SKIP",  // 49
    "UNLOCK",  // 50
    "ADDfilelen",  // 51
    "BYTES",  // 52
    "GETfileptrlen",  // 53
    "PUTfileptr",  // 54
    "PUTfileptrlen",  // 55
    "STREAM",  // 56
    "DUPLICATEkey",  // 57
    "WATCH",  // 58
    "APPENDlen",  // 59
    "SEND",  // 60
    "POSITIONfile",  // 61
    "POSITIONkey",  // 62
    "RESETfile",  // 63
    "RESETkey",  // 64
    "NOMEMO",  // 65
    "REGETfile",  // 66
    "REGETkey",  // 67
    "NULL",  // 68
    "SETNULL",  // 69
    "SETNONULL",  // 70
    "SET_PROPERTY",  // 71
    "GET_PROPERTY",  // 72
    "QUERY_KEY",  // 73
    "QUERY_VIEW",  // 74
    "BLOB_YIELD",  // 75
    "BLOB_TAKE",  // 76
    "BLOB_SIZE",  // 77
    "BLOB_SET_PROP",  // 78
    "BLOB_GET_PROP",  // 79
    "BUFFER",  // 80
    "SETview",  // 81
    "CLEAR",  // 82
    "RESETviewfile",  // 83
    "BUILDevent",  // 84
    "SETPROPERTYkey",  // 85
    "GETPROPERTYkey",  // 86
    "Internal87",  // 87
    "DO_PROPERTY",  // 88
    "DOPROPERTYkey",  // 89
    "DOPROPERTYblob",  // 90
    "Internal91",  // 91
    "INVIEW",  // 92
    "ENDVIEW",  // 93
    "Internal94",  // 94
    "COUNTRECORDS",  // 95
    "GETNULLS",  // 96
    "SETNULLS",  // 97
    "GETSTATE",  // 98
    "RESTORESTATE",  // 99
    "Internal100",  // 100
    "",  // 101
    "FREESTATE",  // 102
    "SQLCALLBACK",  // 103
    "DESTROY",  // 104
    "",  // 105
    "",  // 106
    "",  // 107 DFFILEdescribe
    "",  // 108 DFFILEdone
};

}  // namespace

std::string_view opcode_name(int code) {
  // Both bounds are tested while code is still signed; -1 cast to size_t would be a huge index.
  // 108 passes and 109 does not. The view returned here has a null data pointer, unlike the ""
  // entries, so callers should test empty() rather than data().
  if (code < 0 || code > kLastRuledOpcode) return {};
  // The view points at a string literal, so it stays valid for the whole run; 14 gives "EOF".
  return kNames[static_cast<std::size_t>(code)];
}

}  // namespace brenvik::drivers
