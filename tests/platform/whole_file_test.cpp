/*
 * Checks reading a file in one piece and replacing it in one step, on real files in a temporary
 * folder made for each test. A read reports content and error separately, so a missing file can be
 * told from one that could not be read. A replacement either puts the whole new content under the
 * name or leaves what was there, with no temporary file beside it. Some tests change the umask,
 * the file-size limit or a signal's handling, which belong to the whole process, and put them back
 * before checking results.
 */
#include "platform/whole_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/folder_contents.h"
#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::names_in;
using brenvik::testing::slurp;
using brenvik::testing::TempDir;

TEST(WholeFile, ReadMissingIsNotAnError) {
  TempDir tmp;
  // A missing folder counts the same as a missing file when reading; the replacement further down
  // reports it as an error.
  for (const std::string& path : {tmp.file("none.ini"), tmp.file("nodir/none.ini")}) {
    const WholeFile f = read_whole_file(path);
    EXPECT_FALSE(f.content) << path;
    EXPECT_FALSE(f.error) << path;
  }
}

TEST(WholeFile, ReadKeepsEveryByte) {
  TempDir tmp;
  // The length is given because the text holds a zero byte: without it the string would end after
  // "a\r\nb", 4 bytes instead of 7.
  const std::string bytes("a\r\nb\0\xFF\n", 7);
  std::ofstream(tmp.file("f"), std::ios::binary) << bytes;
  const WholeFile f = read_whole_file(tmp.file("f"));
  ASSERT_TRUE(f.content);
  EXPECT_EQ(*f.content, bytes);
}

TEST(WholeFile, ReadRefusesWhatIsNotARegularFile) {
  TempDir tmp;
  // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody does
  // here.
  ASSERT_EQ(::mkfifo(tmp.file("fifo").c_str(), 0600), 0);
  const WholeFile fifo = read_whole_file(tmp.file("fifo"));  // must not block
  EXPECT_FALSE(fifo.content);
  EXPECT_TRUE(fifo.error);
  const WholeFile dir = read_whole_file(tmp.path());
  EXPECT_FALSE(dir.content);
  EXPECT_EQ(dir.error, std::errc::is_a_directory);
}

TEST(WholeFile, ReplaceCreatesAndReplacesLeavingNoTemporaryFile) {
  TempDir tmp;
  const std::string path = tmp.file("s.ini");
  ASSERT_FALSE(replace_file_atomically(path, "one\n"));
  EXPECT_EQ(slurp(path), "one\n");
  // 0640 differs from the 0600 a new file gets, so the mode checked below can only have come from
  // the file replaced.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_FALSE(replace_file_atomically(path, "two\n"));
  EXPECT_EQ(slurp(path), "two\n");
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u) << "the permission bits survive";
  EXPECT_EQ(names_in(tmp.path()).size(), 1u);
}

// A link planted under a settings file's name must not carry the settings
// to its target: the write is refused and both stay as they were.
TEST(WholeFile, ReplaceRefusesASymbolicLinkAndLeavesItsTargetAlone) {
  TempDir tmp;
  std::ofstream(tmp.file("real.ini")) << "old";
  ASSERT_EQ(::symlink("real.ini", tmp.file("link.ini").c_str()), 0);
  EXPECT_EQ(replace_file_atomically(tmp.file("link.ini"), "new"), std::errc::too_many_symbolic_link_levels);
  EXPECT_TRUE(std::filesystem::is_symlink(tmp.file("link.ini")));
  EXPECT_EQ(slurp(tmp.file("real.ini")), "old");
  EXPECT_EQ(names_in(tmp.path()).size(), 2u) << "no temporary file stays";
}

TEST(WholeFile, ANewFileIsTheOwnersAloneWhateverTheUmask) {
  TempDir tmp;
  for (const mode_t mask : {mode_t{000}, mode_t{022}}) {
    // Each mask needs a name of its own, because an existing file would keep its earlier mode.
    const std::string path = tmp.file("u" + std::to_string(mask) + ".ini");
    const mode_t old = ::umask(mask);
    const std::error_code error = replace_file_atomically(path, "x");
    ::umask(old);
    ASSERT_FALSE(error);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "umask " << mask;
  }
}

TEST(WholeFile, ReplaceFailuresLeaveTheOldFile) {
  TempDir tmp;
  EXPECT_EQ(replace_file_atomically(tmp.file("nodir/s.ini"), "x"),
            std::errc::no_such_file_or_directory);
  std::filesystem::create_directory(tmp.file("dir"));
  EXPECT_EQ(replace_file_atomically(tmp.file("dir"), "x"), std::errc::is_a_directory);
  EXPECT_TRUE(std::filesystem::is_directory(tmp.file("dir")));
}

// A write that fails half-way (here: the file-size limit, which holds even
// for root) must leave the old content and no temporary file behind.
TEST(WholeFile, ReplaceFailingMidWriteLeavesTheOldFile) {
  TempDir tmp;
  const std::string path = tmp.file("s.ini");
  ASSERT_FALSE(replace_file_atomically(path, "[Global]\nQuil=1\n"));

  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  // Only the soft limit is lowered, so the process may raise it again without privileges. The 8192
  // bytes written below pass 1024 part of the way through.
  small.rlim_cur = 1024;
  // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error the code
  // can return, so this must come before the limit is set.
  auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code error = replace_file_atomically(path, std::string(8192, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  ::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(error, std::errc::file_too_large);
  EXPECT_EQ(slurp(path), "[Global]\nQuil=1\n");
  EXPECT_EQ(names_in(tmp.path()).size(), 1u);
}

}  // namespace
}  // namespace brenvik::platform
