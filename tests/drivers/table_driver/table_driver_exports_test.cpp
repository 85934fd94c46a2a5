// libbqtdrv.so as a loader sees it: exactly the entry BRISQUET, the
// registration record BQT_DrvReg and the development tools' interface
// routine BQT_DrvGetInterface, nothing of what is compiled into it.

#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "drivers/base/registration_record.h"
#include "support/driver_library.h"

namespace brenvik::table_driver::testing {
namespace {

TEST(TableDriverExports, NmShowsExactlyTheThreeExports) {
  bool ran = false;
  const std::set<std::string> names = brenvik::testing::defined_dynamic_symbols(BQTDRV_PATH, ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"BRISQUET", "BQT_DrvReg", "BQT_DrvGetInterface"}));
}

TEST(TableDriverExports, LoadedLibraryGivesTheEntryAndTheRecordImage) {
  brenvik::testing::DriverLibrary library(BQTDRV_PATH);
  ASSERT_NE(library.handle(), nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library.handle(), "BRISQUET"), nullptr);
  const void* record = ::dlsym(library.handle(), "BQT_DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, drivers::kTableDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // The engine and the driver base are inside, hidden.
  EXPECT_EQ(::dlsym(library.handle(), "_ZN7brenvik12table_driver11table_entryEiPNS_7runtime16FileControlBlockEPKl"),
            nullptr);
}

}  // namespace
}  // namespace brenvik::table_driver::testing
