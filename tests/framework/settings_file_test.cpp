/*
 * Checks that window placements are stored by name in an INI file and read back unchanged, by the
 * same object or a new one. SetUp must name the file before anything is saved or restored.
 * Incomplete or impossible placements give no result when read and false when saved.
 */
#include "framework/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace brenvik::framework {
namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  // Replaces the file's whole content, so no key from an earlier case remains. The temporary
  // stream is closed when the statement ends, before anything reads the file.
  void write(const std::string& text) { std::ofstream(path) << text; }

  testing::TempDir dir;
  std::string path = dir.file("Brenvik15.INI");
  SettingsFile file;
};

TEST_F(SettingsFileTest, PlacementsAreKeptPerName) {
  file.SetUp(path);
  // A negative position is valid and must be kept; only sizes have to be positive.
  const WindowPlacement main{10, -20, 800, 600, true};
  const WindowPlacement browse{0, 0, 300, 200, false};
  ASSERT_TRUE(file.SaveWindowPlacement("Main", main));
  ASSERT_TRUE(file.SaveWindowPlacement("BrowsePayers", browse));
  EXPECT_EQ(file.RestoreWindowPlacement("Main"), main);
  EXPECT_EQ(file.RestoreWindowPlacement("BrowsePayers"), browse);
  EXPECT_EQ(file.RestoreWindowPlacement("Preferences"), std::nullopt);

  // Another object on the same file reads what was written.
  SettingsFile again;
  again.SetUp(path);
  EXPECT_EQ(again.RestoreWindowPlacement("Main"), main);
}

TEST_F(SettingsFileTest, WhatIsStoredMustBeACompletePlacement) {
  struct Case {
    const char* what;
    const char* stored;
  };
  // Each row spoils one key of an otherwise good section. 99999999999 exceeds the 32-bit maximum
  // of 2147483647, and abc reads as 0, which fails as a width just as a stored zero does.
  const std::vector<Case> cases = {
      {"a key missing", "[Main]\nXPos=1\nYPos=2\nWidth=3\nMaximize=0\n"},
      {"zero width", "[Main]\nXPos=1\nYPos=2\nWidth=0\nHeight=4\nMaximize=0\n"},
      {"beyond an int", "[Main]\nXPos=99999999999\nYPos=2\nWidth=3\nHeight=4\nMaximize=0\n"},
      {"not a number reads 0", "[Main]\nXPos=1\nYPos=2\nWidth=abc\nHeight=4\nMaximize=0\n"},
  };
  file.SetUp(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.stored);
    EXPECT_EQ(file.RestoreWindowPlacement("Main"), std::nullopt);
  }
}

TEST_F(SettingsFileTest, NothingIsReadOrWrittenWhenNotSetUpOrForABadPlacement) {
  EXPECT_FALSE(file.SaveWindowPlacement("Main", {0, 0, 10, 10, false}));
  EXPECT_EQ(file.RestoreWindowPlacement("Main"), std::nullopt);
  EXPECT_THROW(file.SetUp(""), std::invalid_argument);
  file.SetUp(path);
  EXPECT_EQ(file.file(), path);
  EXPECT_FALSE(file.SaveWindowPlacement("Main", {0, 0, 10, -1, false}));
  EXPECT_FALSE(file.SaveWindowPlacement("", {0, 0, 10, 10, false}));
  // The file was never created: neither naming it in SetUp nor a refused save touches the disk.
  EXPECT_FALSE(std::ifstream(path).good());
  file.TearDown();
  EXPECT_EQ(file.file(), "");
  EXPECT_FALSE(file.SaveWindowPlacement("Main", {0, 0, 10, 10, false}));
}

}  // namespace
}  // namespace brenvik::framework
