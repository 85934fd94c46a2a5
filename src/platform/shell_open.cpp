#include "platform/shell_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace brenvik::platform {
namespace {

class XdgOpen final : public ShellOpener {
 public:
  int open(const std::string& target) override {
    std::string program = "xdg-open";
    std::string argument = target;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); rc != 0)
      return rc;
    // xdg-open hands over and ends at once; one that takes longer has taken
    // the text. It is reaped in the background so it never lingers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : EIO;
      if (done < 0) return errno;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return 0;
  }
};

std::atomic<ShellOpener*> g_opener{nullptr};

}  // namespace

ShellOpener& shell_opener() {
  static XdgOpen xdg;
  ShellOpener* set = g_opener.load();
  return set != nullptr ? *set : xdg;
}

void set_shell_opener(ShellOpener* opener) { g_opener.store(opener); }

}  // namespace brenvik::platform
