/*
 * Resolves the settings directory from environment variables, with the password database as the
 * last resort, and the start directory from an explicit setting or the working directory. Results
 * end in a single slash, so file names can be appended directly. Looking up a path and creating it
 * are separate steps. The start directory is state shared by the whole process, which is why the
 * fixture resets it after each test.
 */
#include "platform/system_dirs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::ScopedEnv;
using brenvik::testing::TempDir;

class SystemDirs : public ::testing::Test {
 protected:
  // An empty string brings back the working directory as the start directory.
  void TearDown() override { set_start_dir(""); }
};

TEST_F(SystemDirs, SettingsDirResolution) {
  struct Case {
    const char* name;
    std::optional<std::string> sysdir, xdg, home;
    std::string expected;
  };
  set_start_dir("/start/here");
  // The order is BRENVIK_SYSDIR, then XDG_CONFIG_HOME, then HOME, and an empty value counts as
  // unset. Relative values are treated differently: "conf" in BRENVIK_SYSDIR becomes
  // /start/here/conf/, while a relative XDG_CONFIG_HOME is skipped and HOME is used. Only the last
  // two get a brenvik folder added.
  const std::vector<Case> cases = {
      {"BRENVIK_SYSDIR wins", "/sys/dir", "/xdg", "/home/u", "/sys/dir/"},
      {"trailing slash kept single", "/sys/dir/", std::nullopt, "/home/u", "/sys/dir/"},
      {"relative BRENVIK_SYSDIR is under the start dir", "conf", "/xdg", "/home/u",
       "/start/here/conf/"},
      {"empty BRENVIK_SYSDIR is unset", "", "/xdg", "/home/u", "/xdg/brenvik/"},
      {"XDG_CONFIG_HOME", std::nullopt, "/xdg/", "/home/u", "/xdg/brenvik/"},
      {"relative XDG_CONFIG_HOME is ignored", std::nullopt, "xdg", "/home/u",
       "/home/u/.config/brenvik/"},
      {"empty XDG_CONFIG_HOME is ignored", std::nullopt, "", "/home/u/", "/home/u/.config/brenvik/"},
      {"HOME", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/brenvik/"},
  };
  for (const Case& c : cases) {
    ScopedEnv sys("BRENVIK_SYSDIR", c.sysdir);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(settings_dir(), c.expected) << c.name;
  }
}

TEST_F(SystemDirs, WithoutHomeFallsBackToThePasswordDatabase) {
  ScopedEnv sys("BRENVIK_SYSDIR", std::nullopt);
  ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  const std::string dir = settings_dir();
  // An account may have no password entry, as in some containers; then there is nothing to fall
  // back to and the answer is empty.
  if (dir.empty()) GTEST_SKIP() << "no password entry for this user";
  EXPECT_EQ(dir.front(), '/');
  EXPECT_TRUE(dir.ends_with("/.config/brenvik/")) << dir;
}

TEST_F(SystemDirs, SettingsDirIsCreatedOnlyWhenAsked) {
  TempDir tmp;
  const std::string dir = tmp.file("a/b/settings");
  ScopedEnv sys("BRENVIK_SYSDIR", dir);
  EXPECT_EQ(settings_dir(), dir + "/");
  // Asking for the path must not touch the disk, so a program that only reads settings leaves no
  // folders behind.
  EXPECT_FALSE(std::filesystem::exists(dir));

  ASSERT_FALSE(ensure_settings_dir());
  struct stat st{};
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Parent folders created on the way are private too, not just the last one.
  ASSERT_EQ(::stat(tmp.file("a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(ensure_settings_dir()) << "an existing directory is fine";
}

TEST_F(SystemDirs, CreateDirectoriesReportsAFileInTheWay) {
  TempDir tmp;
  std::ofstream(tmp.file("plain")) << "x";
  // A plain file at the target is an error although the name exists; only an existing directory
  // counts as done.
  EXPECT_EQ(create_directories(tmp.file("plain"), 0700), std::errc::not_a_directory);
  EXPECT_EQ(create_directories(tmp.file("plain/sub"), 0700), std::errc::not_a_directory);
  EXPECT_EQ(create_directories("", 0700), std::errc::no_such_file_or_directory);
  // Doubled and trailing slashes are tolerated and give x/y.
  EXPECT_FALSE(create_directories(tmp.file("x//y/"), 0755));
  EXPECT_TRUE(std::filesystem::is_directory(tmp.file("x/y")));
}

TEST_F(SystemDirs, StartDirIsTheWorkingDirectoryUnlessSet) {
  const std::string cwd = std::filesystem::current_path().string();
  // The root already ends in a slash, so adding one would give "//".
  const std::string expected_cwd = cwd == "/" ? "/" : cwd + "/";
  EXPECT_EQ(start_dir(), expected_cwd);

  set_start_dir("/data/office");
  EXPECT_EQ(start_dir(), "/data/office/");
  set_start_dir("/data/other/");
  EXPECT_EQ(start_dir(), "/data/other/");
  // A relative start directory is taken from the working directory, not from the previously set
  // /data/other/.
  set_start_dir("sub");
  EXPECT_EQ(start_dir(), expected_cwd + "sub/");
  set_start_dir("");
  EXPECT_EQ(start_dir(), expected_cwd);
}

}  // namespace
}  // namespace brenvik::platform
