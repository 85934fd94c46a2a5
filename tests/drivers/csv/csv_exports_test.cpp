// libcsvdrv.so as a loader sees it: exactly the entry BASIC and the
// registration record Csv$DrvReg, and nothing of what is compiled into it.

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "drivers/csv/csv_registration.h"

extern char** environ;

namespace brenvik::csv::testing {
namespace {

class Library {
 public:
  Library() : handle_(::dlopen(CSVDRV_PATH, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  void* handle() const { return handle_; }

 private:
  void* handle_;
};

TEST(CsvDriverExports, EntryAndRecordResolveAndNothingElse) {
  Library library;
  ASSERT_NE(library.handle(), nullptr) << ::dlerror();
  EXPECT_NE(::dlsym(library.handle(), "BASIC"), nullptr);
  const void* record = ::dlsym(library.handle(), "Csv$DrvReg");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(std::memcmp(record, kCsvDriverRegistration.data(), drivers::kRegistrationRecordSize), 0);
  // Functions of the driver, of the flat-file core and of the driver base
  // are compiled in but hidden.
  for (const char* hidden : {"_ZN7brenvik3csv9csv_entryEiPNS_7runtime16FileControlBlockEPKl",
                             "_ZN7brenvik3csv9CsvReader4readEmm",
                             "_ZN7brenvik8flatfile14FlatFileBuffer5flushEv",
                             "_ZN7brenvik7drivers6attachERNS_7runtime16FileControlBlockERKNS0_13DriverProfileE"}) {
    SCOPED_TRACE(hidden);
    EXPECT_EQ(::dlsym(library.handle(), hidden), nullptr);
  }
}

TEST(CsvDriverExports, RegistrationRecordNamesTheDriver) {
  namespace L = drivers::registration_layout;
  const drivers::RegistrationImage& image = kCsvDriverRegistration;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data() + L::kDriverName)), "BASIC");
  const char* description = reinterpret_cast<const char*>(image.data() + L::kDescription);
  EXPECT_EQ(std::string(description), "BASIC (Comma Delimited)");
  // The pointer slots stay 0: the entry is reached by its symbol.
  for (std::size_t slot : {L::kEntrySlot, L::kCapabilitySlot, L::kInterfaceSlot})
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(image[slot + i], 0) << slot;
}

// What nm prints for the library's dynamic symbol table, one name a line.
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
  std::string path = CSVDRV_PATH;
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

TEST(CsvDriverExports, NmShowsExactlyTheTwoExports) {
  bool ran = false;
  const std::set<std::string> names = defined_dynamic_symbols(ran);
  if (!ran) GTEST_SKIP() << "nm is not available";
  EXPECT_EQ(names, (std::set<std::string>{"BASIC", "Csv$DrvReg"}));
}

}  // namespace
}  // namespace brenvik::csv::testing
