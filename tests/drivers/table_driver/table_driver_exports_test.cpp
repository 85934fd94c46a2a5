// libbqtdrv.so as a loader sees it: exactly the entry BRISQUET and the
// registration record BQT_DrvReg, nothing of what is compiled into it.

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "drivers/base/registration_record.h"

extern char** environ;

namespace brenvik::table_driver::testing {
namespace {

std::set<std::string> defined_dynamic_symbols(bool& ran) {
  ran = false;
  int fds[2];
  if (::pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  char nm[] = "nm";
  char dynamic[] = "-D";
  char defined[] = "--defined-only";
  char format[] = "--format=posix";
  std::string path = BQTDRV_PATH;
  char* argv[] = {nm, dynamic, defined, format, path.data(), nullptr};
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "nm", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  std::string output;
  char chunk[4096];
  ssize_t n = 0;
  while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (spawned != 0) return {};
  int status = 0;
  ::waitpid(pid, &status, 0);
  ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::set<std::string> names;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string name = line.substr(0, line.find(' '));
    if (!name.empty()) names.insert(name);
  }
  return names;
}

TEST(TableDriverExports, NmShowsExactlyTheTwoExports) {
  bool ran = false;
  const std::set<std::string> names = defined_dynamic_symbols(ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"BRISQUET", "BQT_DrvReg"}));
}

TEST(TableDriverExports, LoadedLibraryGivesTheEntryAndTheRecordImage) {
  void* library = ::dlopen(BQTDRV_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library, "BRISQUET"), nullptr);
  const void* record = ::dlsym(library, "BQT_DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, drivers::kTableDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // The engine and the driver base are inside, hidden.
  EXPECT_EQ(::dlsym(library, "_ZN7brenvik12table_driver11table_entryEiPNS_7runtime16FileControlBlockEPKl"), nullptr);
  ::dlclose(library);
}

}  // namespace
}  // namespace brenvik::table_driver::testing
