/*
 * Starts a helper program for a piece of text and turns how it ended into an int, 0 meaning
 * success. The real opener spawns the program, polls for its exit for up to three seconds, and
 * counts one still running after that as success. shell_opener() answers the pointer set by
 * set_shell_opener(), or else a static opener whose program was searched for at the first call.
 */
#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace brenvik::platform {
namespace {

class ProgramOpener final : public ShellOpener {
 public:
  explicit ProgramOpener(std::string program) : program_(std::move(program)) {}
  int open(const std::string& target) override {
    // When find_system_program() found nothing the path is "", so the search failure surfaces here
    // as ENOENT on each open.
    if (program_.empty() || program_.front() != '/') return ENOENT;
    // argv needs writable char pointers, so both texts are copied into locals that outlive the
    // spawn call.
    std::string program = program_;
    std::string argument = target;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0)
      return rc;
    // xdg-open hands over and ends at once; one that takes longer has taken
    // the text. It is reaped in the background so it never lingers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      // An exit status of 3 is answered as 3; a program ended by a signal has no exit status and
      // answers EIO.
      if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : EIO;
      if (done < 0) return errno;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return 0;
  }

 private:
  std::string program_;
};

std::atomic<ShellOpener*> g_opener{nullptr};

}  // namespace

std::vector<std::string> system_program_folders() { return {"/usr/local/bin", "/usr/bin", "/bin"}; }

std::string find_system_program(const std::string& name, const std::vector<std::string>& folders) {
  // A name with a slash could lead out of the folder it is appended to, so it finds nothing.
  if (name.empty() || name.find('/') != std::string::npos) return {};
  for (const std::string& folder : folders) {
    if (folder.empty() || folder.front() != '/') continue;  // only absolute folders
    const std::string path = folder + "/" + name;
    struct stat st{};
    // Directories usually carry execute bits too, hence the regular-file test; stat follows links,
    // so a link to a program counts.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0) return path;
  }
  return {};
}

std::unique_ptr<ShellOpener> make_program_opener(std::string program) {
  return std::make_unique<ProgramOpener>(std::move(program));
}

ShellOpener& shell_opener() {
  // Looked for once, at the first use.
  static ProgramOpener xdg(find_system_program("xdg-open", system_program_folders()));
  ShellOpener* set = g_opener.load();
  return set != nullptr ? *set : xdg;
}

void set_shell_opener(ShellOpener* opener) { g_opener.store(opener); }

}  // namespace brenvik::platform
