// libtextdrv.so as a loader sees it: exactly the entry ASCII, the registration
// record Asc$DrvReg and the interface routine ASC_DrvGetInterface, nothing else.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "drivers/base/registration_record.h"
#include "support/driver_library.h"

namespace brenvik::text::testing {
namespace {

TEST(TextDriverExports, EntryAndRecordResolveAndNothingElse) {
  brenvik::testing::DriverLibrary library(TEXTDRV_PATH);
  ASSERT_NE(library.handle(), nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library.handle(), "ASCII"), nullptr);
  const void* record = ::dlsym(library.handle(), "Asc$DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, drivers::kTextDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // Functions of the driver, of the flat-file core and of the driver base
  // are compiled in but hidden.
  for (const char* hidden : {"_ZN7brenvik4text10text_entryEiPNS_7runtime16FileControlBlockEPKl",
                             "_ZN7brenvik8flatfile14FlatFileBuffer5flushEv",
                             "_ZN7brenvik7drivers6attachERNS_7runtime16FileControlBlockERKNS0_13DriverProfileE"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(::dlsym(library.handle(), hidden), nullptr);
  }
}

TEST(TextDriverExports, NmShowsExactlyTheThreeExports) {
  bool ran = false;
  const std::set<std::string> names = brenvik::testing::defined_dynamic_symbols(TEXTDRV_PATH, ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"ASCII", "Asc$DrvReg", "ASC_DrvGetInterface"}));
}

}  // namespace
}  // namespace brenvik::text::testing
