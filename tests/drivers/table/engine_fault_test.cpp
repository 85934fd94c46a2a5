/*
 * Raises or builds engine faults and checks that the status, the detail and the text from what()
 * agree, with and without a detail and for a status that has no name of its own.
 */
#include "drivers/table/store/engine_fault.h"

#include <gtest/gtest.h>

#include <string>

namespace brenvik::table {
namespace {

TEST(EngineFault, CarriesStatusAndSaysWhatWentWrong) {
  try {
    raise_engine_fault(status::kPageParseLength, "entry 3: bytes past the end");
    // Reached only if raise_engine_fault returns.
    FAIL() << "no fault raised";
  } catch (const EngineFault& e) {
    EXPECT_EQ(e.status(), 1602);
    EXPECT_EQ(e.detail(), "entry 3: bytes past the end");
    EXPECT_EQ(std::string(e.what()), "engine status 1602 (page parse length): entry 3: bytes past the end");
  }
}

TEST(EngineFault, UnknownStatusStillNamesItsNumber) {
  EngineFault copy = EngineFault(4242);
  EngineFault e = copy;  // copies share the text
  EXPECT_EQ(std::string(e.what()), "engine status 4242 (engine fault)");
  EXPECT_EQ(e.status(), 4242);
}

}  // namespace
}  // namespace brenvik::table
