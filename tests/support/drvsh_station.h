#pragma once
// A drvsh process as a second station: spawned with pipes, one command in,
// one line out, every wait with a time-out of its own so a test never hangs.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace brenvik::fakes {

class DrvshStation {
 public:
  // Runs drvsh in `dir` (its working directory) with these arguments.
  explicit DrvshStation(const std::string& dir, std::vector<std::string> args = {}) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::string path = DRVSH_PATH;
    std::vector<char*> argv{path.data()};
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int rc = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    if (rc != 0) pid_ = -1;
  }
  ~DrvshStation() {
    if (to_ >= 0) ::close(to_);  // end of input: drvsh ends its session
    if (pid_ > 0) {
      if (!wait_exit(std::chrono::seconds(10))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
    if (from_ >= 0) ::close(from_);
  }
  DrvshStation(const DrvshStation&) = delete;
  DrvshStation& operator=(const DrvshStation&) = delete;

  bool running() const { return pid_ > 0; }

  // Sends one command and answers its line; none when no line came within
  // the time-out (or drvsh went away).
  std::optional<std::string> ask(const std::string& command,
                                 std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const std::string line = command + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string answer = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return answer;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[512];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

 private:
  bool wait_exit(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
      ::usleep(10000);
    }
    return false;
  }

  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

// The code of an answer line: 0 for "ok ...", the number after "err", or -1
// for no answer.
inline int answer_code(const std::optional<std::string>& answer) {
  if (!answer) return -1;
  if (answer->rfind("ok", 0) == 0) return 0;
  if (answer->rfind("err ", 0) == 0) return std::stoi(answer->substr(4));
  return -1;
}

}  // namespace brenvik::fakes
