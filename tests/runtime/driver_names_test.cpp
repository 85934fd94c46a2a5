#include "runtime/driver_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/error_codes.h"
#include "support/temp_dir.h"

namespace brenvik::runtime {
namespace {

TEST(DriverNames, CheckNameCompletesAndResolves) {
  testing::TempDir dir;
  struct Case {
    std::string name;
    std::string expected;  // relative to the temp dir
  };
  const std::vector<Case> cases = {
      {dir.file("USERS"), "/USERS.BQT"},              // no extension: the default is added
      {dir.file("USERS.DAT"), "/USERS.DAT"},          // an extension stays
      {dir.path() + "\\sub\\Payer", "/sub/Payer.BQT"},  // the program's separators; case kept
      {dir.path() + "/a/../Emp", "/Emp.BQT"},         // normalised
      {dir.path() + "/v1.2/Emp", "/v1.2/Emp.BQT"},    // a dot in a folder is no extension
  };
  for (const Case& c : cases) {
    CheckedName checked = check_name(c.name, ".BQT");
    EXPECT_EQ(checked.error, 0) << c.name;
    EXPECT_EQ(checked.path, dir.path() + c.expected) << c.name;
  }
  EXPECT_EQ(check_name(dir.file("PLAIN"), ".").path, dir.file("PLAIN"));  // "." adds nothing
  const CheckedName relative = check_name("REL", ".BQT");
  EXPECT_EQ(relative.path, (std::filesystem::current_path() / "REL.BQT").string());
}

TEST(DriverNames, CheckNameRefusesWhatCannotBeAFile) {
  const std::vector<std::string> refused = {
      "",
      std::string("A\0B", 3),
      "/tmp/folder/",
      "/tmp/folder\\",
      "/tmp/" + std::string(256, 'N'),
      "/tmp/" + std::string(100, 'a') + "/" + std::string(100, 'b') + "/" + std::string(60, 'c'),  // path of 260+
  };
  for (const std::string& name : refused) {
    CheckedName checked = check_name(name, ".BQT");
    EXPECT_EQ(checked.error, kInvalidFilename) << name;
    EXPECT_TRUE(checked.path.empty());
  }
  // 252 characters before the extension make a part of 256: refused, not cut.
  EXPECT_EQ(check_name("/tmp/" + std::string(252, 'n'), ".BQT").error, kInvalidFilename);
}

TEST(DriverNames, PathIsDirectoryReadsBothSeparators) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.file("one/two"));
  EXPECT_TRUE(path_is_directory(dir.path() + "\\one\\two"));
  EXPECT_TRUE(path_is_directory(dir.file("one")));
  EXPECT_FALSE(path_is_directory(dir.file("one/three")));
  EXPECT_FALSE(path_is_directory(""));
  std::filesystem::path file = dir.file("one/f");
  { std::FILE* f = std::fopen(file.c_str(), "w"); std::fclose(f); }
  EXPECT_FALSE(path_is_directory(file.string()));
}

}  // namespace
}  // namespace brenvik::runtime
