#pragma once
// Driver operation codes: the number the runtime's file statements send to a
// driver entry for each operation, and the runtime's name for each.

#include <cstdint>
#include <string_view>

namespace brenvik::drivers {

// EOF and NULL are C macros, so those two enumerators carry a trailing
// underscore; their names (opcode_name) are still "EOF" and "NULL".
enum class DriverOpcode : std::int32_t {
  None = 0,
  ADD = 1,
  BOF = 2,
  BUILDfile = 3,
  APPEND = 4,
  BUILDdyn = 5,
  BUILDkey = 6,
  CLOSE = 7,
  COMMIT = 8,
  COPY = 9,
  CREATE = 10,
  DELETE = 11,
  DUPLICATE = 12,
  EMPTY = 13,
  EOF_ = 14,
  GETfilekey = 15,
  GETfileptr = 16,
  GETkeyptr = 17,
  HOLDfile = 18,
  HOLDfilesec = 19,
  LOCKfile = 20,
  LOCKfilesec = 21,
  LOGOUT = 22,
  NAME = 23,
  NEXT = 24,
  OPEN = 25,
  PACK = 26,
  POINTERfile = 27,
  POINTERkey = 28,
  FLUSH = 29,
  PUT = 30,
  PREVIOUS = 31,
  RECORDSfile = 32,
  RECORDSkey = 33,
  BUILDdynfilter = 34,
  STARTRAN = 35,
  RELEASE = 36,
  REMOVE = 37,
  RENAME = 38,
  ENDTRAN = 39,
  ROLLBACK = 40,
  SETfile = 41,
  SETfilekey = 42,
  SETfileptr = 43,
  SETkey = 44,
  SETkeykey = 45,
  SETkeyptr = 46,
  SETkeykeyptr = 47,
  SHARE = 48,
  SKIP = 49,
  UNLOCK = 50,
  ADDfilelen = 51,
  BYTES = 52,
  GETfileptrlen = 53,
  PUTfileptr = 54,
  PUTfileptrlen = 55,
  STREAM = 56,
  DUPLICATEkey = 57,
  WATCH = 58,
  APPENDlen = 59,
  SEND = 60,
  POSITIONfile = 61,
  POSITIONkey = 62,
  RESETfile = 63,
  RESETkey = 64,
  NOMEMO = 65,
  REGETfile = 66,
  REGETkey = 67,
  NULL_ = 68,
  SETNULL = 69,
  SETNONULL = 70,
  SET_PROPERTY = 71,
  GET_PROPERTY = 72,
  QUERY_KEY = 73,
  QUERY_VIEW = 74,
  BLOB_YIELD = 75,
  BLOB_TAKE = 76,
  BLOB_SIZE = 77,
  BLOB_SET_PROP = 78,
  BLOB_GET_PROP = 79,
  BUFFER = 80,
  SETview = 81,
  CLEAR = 82,
  RESETviewfile = 83,
  BUILDevent = 84,
  SETPROPERTYkey = 85,
  GETPROPERTYkey = 86,
  Internal87 = 87,
  DO_PROPERTY = 88,
  DOPROPERTYkey = 89,
  DOPROPERTYblob = 90,
  Internal91 = 91,
  INVIEW = 92,
  ENDVIEW = 93,
  Internal94 = 94,
  COUNTRECORDS = 95,
  GETNULLS = 96,
  SETNULLS = 97,
  GETSTATE = 98,
  RESTORESTATE = 99,
  Internal100 = 100,
  Unnamed101 = 101,
  FREESTATE = 102,
  SQLCALLBACK = 103,
  DESTROY = 104,
  Unnamed105 = 105,
  Unnamed106 = 106,
  // Sent by the dictionary's file description; the runtime has no name for
  // these two.
  DFFILEdescribe = 107,
  DFFILEdone = 108,
};

// Highest code that has a rule in the state table (see state_rules.h).
inline constexpr int kLastRuledOpcode = 108;

constexpr int to_int(DriverOpcode op) { return static_cast<int>(op); }

// The runtime's name of the code, as trace lines print it. Codes the runtime
// leaves unnamed (0, 101, 105 to 108) and every code outside 0..108 answer "".
std::string_view opcode_name(int code);
inline std::string_view opcode_name(DriverOpcode op) { return opcode_name(to_int(op)); }

}  // namespace brenvik::drivers
