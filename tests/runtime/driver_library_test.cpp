#include "runtime/driver_library.h"

#include <gtest/gtest.h>

namespace brenvik::runtime {
namespace {

TEST(DriverLibrary, AMissingLibraryOrEntryIsReportedWithoutAnEntry) {
  const DriverLoad missing = load_driver_entry("/nonexistent/libnodrv.so", "BRISQUET");
  EXPECT_EQ(missing.entry, nullptr);
  EXPECT_NE(missing.error.find("/nonexistent/libnodrv.so"), std::string::npos) << missing.error;

  // A library that loads but exports no such entry.
  const DriverLoad no_entry = load_driver_entry("libc.so.6", "BRISQUET");
  EXPECT_EQ(no_entry.entry, nullptr);
  EXPECT_EQ(no_entry.error, "libc.so.6 has no entry BRISQUET");
}

}  // namespace
}  // namespace brenvik::runtime
