// libcsvdrv.so as a loader sees it: exactly the entry BASIC and the
// registration record Csv$DrvReg, and nothing of what is compiled into it.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "drivers/csv/csv_registration.h"
#include "support/driver_library.h"

namespace brenvik::csv::testing {
namespace {

TEST(CsvDriverExports, EntryAndRecordResolveAndNothingElse) {
  brenvik::testing::DriverLibrary library(CSVDRV_PATH);
  ASSERT_NE(library.handle(), nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library.handle(), "BASIC"), nullptr);
  const void* record = ::dlsym(library.handle(), "Csv$DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, kCsvDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // Functions of the driver, of the flat-file core and of the driver base
  // are compiled in but hidden.
  for (const char* hidden : {"_ZN7brenvik3csv9csv_entryEiPNS_7runtime16FileControlBlockEPKl",
                             "_ZN7brenvik3csv9CsvReader4readEmm",
                             "_ZN7brenvik8flatfile14FlatFileBuffer5flushEv",
                             "_ZN7brenvik7drivers6attachERNS_7runtime16FileControlBlockERKNS0_13DriverProfileE"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(::dlsym(library.handle(), hidden), nullptr);
  }
}

TEST(CsvDriverExports, RegistrationRecordNamesTheDriver) {
  namespace L = drivers::registration_layout;
  const drivers::RegistrationImage& image = kCsvDriverRegistration;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + L::kDriverName)), "BASIC");
  const char* description = reinterpret_cast<const char*>(image.data() + L::kDescription);
  EXPECT_EQ(std::string(description), "BASIC (Comma Delimited)");
  // The pointer slots stay 0: the entry is reached by its symbol.
  for (std::size_t slot : {L::kEntrySlot, L::kCapabilitySlot, L::kInterfaceSlot})
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(image[slot + i], 0) << slot;
}

TEST(CsvDriverExports, NmShowsExactlyTheTwoExports) {
  bool ran = false;
  const std::set<std::string> names = brenvik::testing::defined_dynamic_symbols(CSVDRV_PATH, ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"BASIC", "Csv$DrvReg"}));
}

}  // namespace
}  // namespace brenvik::csv::testing
