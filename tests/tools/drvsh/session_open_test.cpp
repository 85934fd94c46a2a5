// drvsh's open over the table driver, watched through the tap: a missing file
// is created by the open itself, never by CREATE and a second OPEN (a file
// another station made between the two would be made again over its records).

#include <gtest/gtest.h>

#include <filesystem>

#include "drvsh/drvsh_session.h"
#include "runtime/file_statements.h"
#include "support/tapped_table_driver.h"
#include "support/temp_dir.h"

namespace brenvik::drvsh {
namespace {

using runtime::FileOperation;

TEST(DrvshOpen, AMissingFileIsCreatedByOneOpenAndAnExistingOneKeepsItsRecords) {
  testing::TempDir dir;
  const std::string name = dir.file("SHARED.BQT");
  fakes::TappedTableDriver& tap = fakes::TappedTableDriver::instance();
  bool quit = false;
  {
    Session session(&fakes::TappedTableDriver::entry);
    tap.reset();
    EXPECT_EQ(session.run_line("open " + name + " 42", quit), "ok");
    const std::vector<fakes::TappedCall> opens = tap.calls(FileOperation::Open, "SHARED.BQT");
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].slot0, 0x42 | runtime::kOpenCreateWhenMissing);
    EXPECT_TRUE(tap.calls(FileOperation::Create, "SHARED.BQT").empty());
    EXPECT_EQ(session.run_line("add 7 Ann 12.50", quit), "ok");
    EXPECT_EQ(session.run_line("close", quit), "ok");
  }
  ASSERT_TRUE(std::filesystem::exists(name));
  {
    // The second open finds the file: nothing is made again, the record stays.
    Session session(&fakes::TappedTableDriver::entry);
    tap.reset();
    EXPECT_EQ(session.run_line("open " + name + " 42", quit), "ok");
    EXPECT_TRUE(tap.calls(FileOperation::Create, "SHARED.BQT").empty());
    EXPECT_EQ(session.run_line("records", quit), "ok 1");
    EXPECT_EQ(session.run_line("close", quit), "ok");
  }
}

}  // namespace
}  // namespace brenvik::drvsh
