// The desktop opener is started by an absolute path found in the system's
// folders, never through PATH: a program named like it that someone planted
// in the working directory (with "." first in PATH) never runs.

#include "platform/shell_open.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::TempDir;

// An executable script that writes its argument to `marker`.
void plant_opener(const std::string& folder, const std::string& marker) {
  const std::string path = folder + "/xdg-open";
  std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << marker << "'\n";
  ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
}

bool appears(const std::string& path) {
  for (int i = 0; i < 200 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(path);
}

class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

TEST(ShellOpen, APlantedOpenerInTheWorkingDirectoryNeverRunsWhateverPath) {
  TempDir data;
  TempDir system;
  plant_opener(data.path(), data.file("ran"));
  const char* old_path = ::getenv("PATH");
  const std::string saved = old_path != nullptr ? old_path : "";
  ::setenv("PATH", (".:" + saved).c_str(), 1);
  WorkingDirectory in_data(data.path());
  // The search looks at the system's folders only: an empty one finds nothing.
  EXPECT_EQ(find_system_program("xdg-open", {system.path()}), "");
  EXPECT_EQ(find_system_program("xdg-open", {".", ""}), "") << "relative folders are never searched";
  const std::unique_ptr<ShellOpener> none = make_program_opener(find_system_program("xdg-open", {system.path()}));
  EXPECT_EQ(none->open("https://www.canada.ca/"), ENOENT);
  // The program found in a system folder runs, by its path, with the text as
  // its one argument.
  plant_opener(system.path(), system.file("ran"));
  const std::string found = find_system_program("xdg-open", {"/no/such/folder", system.path()});
  EXPECT_EQ(found, system.file("xdg-open"));
  EXPECT_EQ(make_program_opener(found)->open("https://www.canada.ca/?a=1;b"), 0);
  EXPECT_TRUE(appears(system.file("ran")));
  std::ifstream in(system.file("ran"));
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "https://www.canada.ca/?a=1;b");
  EXPECT_FALSE(std::filesystem::exists(data.file("ran")));
  ::setenv("PATH", saved.c_str(), 1);
}

}  // namespace
}  // namespace brenvik::platform
