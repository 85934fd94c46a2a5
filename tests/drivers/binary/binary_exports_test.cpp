// libbindrv.so as a loader sees it: exactly the entry DOS, the registration
// record Dos$DrvReg and the interface routine DOS_DrvGetInterface, nothing else.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "drivers/base/registration_record.h"
#include "support/driver_library.h"

namespace brenvik::binary::testing {
namespace {

TEST(BinaryDriverExports, EntryAndRecordResolveAndNothingElse) {
  brenvik::testing::DriverLibrary library(BINDRV_PATH);
  ASSERT_NE(library.handle(), nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library.handle(), "DOS"), nullptr);
  const void* record = ::dlsym(library.handle(), "Dos$DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, drivers::kBinaryDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // Functions of the driver, of the flat-file core and of the driver base
  // are compiled in but hidden.
  for (const char* hidden : {"_ZN7brenvik6binary12binary_entryEiPNS_7runtime16FileControlBlockEPKl",
                             "_ZN7brenvik8flatfile14FlatFileBuffer5flushEv",
                             "_ZN7brenvik7drivers6attachERNS_7runtime16FileControlBlockERKNS0_13DriverProfileE"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(::dlsym(library.handle(), hidden), nullptr);
  }
}

TEST(BinaryDriverExports, NmShowsExactlyTheThreeExports) {
  bool ran = false;
  const std::set<std::string> names = brenvik::testing::defined_dynamic_symbols(BINDRV_PATH, ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"DOS", "Dos$DrvReg", "DOS_DrvGetInterface"}));
}

}  // namespace
}  // namespace brenvik::binary::testing
