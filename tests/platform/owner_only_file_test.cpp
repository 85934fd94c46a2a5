// Files for personal data: owner-only whatever the umask, never taken over.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/owner_only_file.h"
#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

// The mask keeps the setuid, setgid and sticky bits as well, and -1 for a failed stat can never
// equal a real mode.
int mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

TEST(OwnerOnlyFile, CreatedReadableByItsOwnerOnlyWhateverTheUmask) {
  testing::TempDir dir;
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    // The mask is printed in decimal, giving f0, f18 and f63, so each pass gets a new path; an
    // existing one would be refused.
    const std::string path = dir.file("f" + std::to_string(mask));
    // The umask belongs to the whole process, so it is restored before the assertion can leave the
    // test.
    const mode_t old = ::umask(mask);
    const std::error_code ec = create_owner_only_file(path);
    ::umask(old);
    ASSERT_FALSE(ec) << ec.message();
    EXPECT_EQ(mode_of(path), 0600) << mask;
  }
}

TEST(OwnerOnlyFile, AnExistingFileIsRefusedAndKeptAsItWas) {
  testing::TempDir dir;
  const std::string path = dir.file("held");
  std::ofstream(path) << "someone else's";
  ::chmod(path.c_str(), 0644);
  EXPECT_EQ(create_owner_only_file(path), std::errc::file_exists);
  EXPECT_EQ(mode_of(path), 0644);
  std::ifstream in(path);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "someone else's");
  // Missing parent folders are reported, not created.
  EXPECT_EQ(create_owner_only_file(dir.file("no/such/folder")), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace brenvik::platform
