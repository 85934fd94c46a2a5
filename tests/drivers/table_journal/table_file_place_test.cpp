// Table files live where the program means them to: a link planted under a
// table file's name in the shared data folder is refused (the records never
// go where it points), and a new table file is shared with the folder's
// group only, whatever the umask.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "drivers/table_journal/journal_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;

TEST(TableFilePlace, ALinkUnderATableFilesNameIsRefusedAndItsTargetUntouched) {
  brenvik::testing::TempDir tmp;
  brenvik::testing::TempDir elsewhere;
  const std::string target = elsewhere.file("T4EC150.BQT");
  make_file(target, 10, 100);
  const Bytes before = read_file_bytes(target);
  const std::string link = tmp.file("T4EC150.BQT");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  for (const int mode : {kShared, kCreateShared}) {
    TableFile file;
    EXPECT_NE(file.open(link, mode), 0) << "mode " << mode;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(read_file_bytes(target), before);
}

TEST(TableFilePlace, ANewTableFileIsReadAndWrittenByItsOwnerAndGroupOnly) {
  brenvik::testing::TempDir tmp;
  for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
    const std::string path = tmp.file("M" + std::to_string(mask) + ".BQT");
    const mode_t old = ::umask(mask);
    make_file(path, 5, 50);
    ::umask(old);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u) << "umask " << mask;
  }
}

}  // namespace
}  // namespace brenvik::table
