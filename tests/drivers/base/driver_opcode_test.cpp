/*
 * Pins the operation codes from both sides: the name that opcode_name gives for a number, and the
 * number behind each of a sample of enumerators. A code without a name yields empty text and not
 * an error, so callers may pass any int.
 */
#include "drivers/base/driver_opcode.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace brenvik::drivers {
namespace {

TEST(DriverOpcode, NamesAreTheRuntimeNames) {
  struct Case {
    // A plain int, so that values far outside the enumeration can be asked for. INT_MIN and
    // INT_MAX check that the lookup is bounded at both ends.
    int code;
    std::string_view name;
  };
  for (const Case& c : std::vector<Case>{
           {1, "ADD"},          {2, "BOF"},           {6, "BUILDkey"},       {7, "CLOSE"},
           {14, "EOF"},         {15, "GETfilekey"},   {22, "LOGOUT"},        {24, "NEXT"},
           {25, "OPEN"},        {34, "BUILDdynfilter"}, {41, "SETfile"},     {47, "SETkeykeyptr"},
           {48, "SHARE"},       {55, "PUTfileptrlen"}, {58, "WATCH"},        {63, "RESETfile"},
           {67, "REGETkey"},    {68, "NULL"},         {71, "SET_PROPERTY"},  {72, "GET_PROPERTY"},
           {79, "BLOB_GET_PROP"}, {83, "RESETviewfile"}, {84, "BUILDevent"}, {87, "Internal87"},
           {91, "Internal91"},  {94, "Internal94"},   {99, "RESTORESTATE"},  {100, "Internal100"},
           {102, "FREESTATE"},  {103, "SQLCALLBACK"}, {104, "DESTROY"},
           // Unnamed by the runtime, and everything outside the coded range.
           {0, ""}, {101, ""}, {105, ""}, {106, ""}, {107, ""}, {108, ""},
           {109, ""}, {431, ""}, {-1, ""}, {INT_MIN, ""}, {INT_MAX, ""},
       }) {
    EXPECT_EQ(opcode_name(c.code), c.name) << "code " << c.code;
  }
}

// A missing or doubled entry would shift every later name: each named code
// from 1 to 104 has a name of its own.
TEST(DriverOpcode, EveryNamedCodeHasADistinctName) {
  std::set<std::string_view> seen;
  for (int code = 1; code <= 104; ++code) {
    // The one gap inside the range; the table above expects an empty name for it.
    if (code == 101) continue;
    const std::string_view name = opcode_name(code);
    EXPECT_FALSE(name.empty()) << "code " << code;
    // The set compares the text and not the address, and insert reports false when that name was
    // seen under a lower code.
    EXPECT_TRUE(seen.insert(name).second) << "code " << code << " repeats " << name;
  }
}

TEST(DriverOpcode, EnumeratorsCarryTheirCodes) {
  EXPECT_EQ(to_int(DriverOpcode::ADD), 1);
  // EOF and NULL are macros in the C headers, hence the trailing underscore on the enumerators;
  // the names carry none.
  EXPECT_EQ(to_int(DriverOpcode::EOF_), 14);
  EXPECT_EQ(to_int(DriverOpcode::NEXT), 24);
  EXPECT_EQ(to_int(DriverOpcode::NULL_), 68);
  EXPECT_EQ(to_int(DriverOpcode::QUERY_VIEW), 74);
  EXPECT_EQ(to_int(DriverOpcode::GETPROPERTYkey), 86);
  EXPECT_EQ(to_int(DriverOpcode::FREESTATE), 102);
  EXPECT_EQ(to_int(DriverOpcode::DESTROY), 104);
  // 107 and 108 have enumerators although opcode_name gives empty text for them.
  EXPECT_EQ(to_int(DriverOpcode::DFFILEdescribe), 107);
  EXPECT_EQ(to_int(DriverOpcode::DFFILEdone), 108);
  EXPECT_EQ(opcode_name(DriverOpcode::SETkeyptr), "SETkeyptr");
}

}  // namespace
}  // namespace brenvik::drivers
