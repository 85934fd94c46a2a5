#pragma once
// A driver library as a loader sees it, for the export tests of every driver:
// the library opened with dlopen, and the names nm lists as defined in its
// dynamic symbol table.

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>

extern char** environ;

namespace brenvik::testing {

class DriverLibrary {
 public:
  explicit DriverLibrary(const char* path) : handle_(::dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}
  ~DriverLibrary() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  DriverLibrary(const DriverLibrary&) = delete;
  DriverLibrary& operator=(const DriverLibrary&) = delete;
  void* handle() const { return handle_; }

 private:
  void* handle_;
};

// `nm -D --defined-only` of the library, one name per symbol. `ran` tells
// whether nm ran and succeeded (it may be missing on a bare machine).
inline std::set<std::string> defined_dynamic_symbols(const std::string& library, bool& ran) {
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
  std::string path = library;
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

}  // namespace brenvik::testing
