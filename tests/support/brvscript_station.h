#pragma once
// brvscript as one station of an office: a process of its own over a shared
// start folder (and so a shared data folder), driven a few commands at a
// time through pipes. Each batch ends with a "window" command, whose line
// marks the end of what the batch printed; every read has a time-out, so a
// test never hangs on a station.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace brenvik::testing {

struct StationReply {
  std::vector<std::string> lines;  // what the batch printed, the window line excluded
  std::string window;              // the title of the active window after the batch
  bool ok = false;                 // false: an error line, the station gone or silent

  std::string last() const { return lines.empty() ? std::string("(nothing printed)") : lines.back(); }
  bool printed(const std::string& text) const {
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

class BrvscriptStation {
 public:
  // Runs brvscript in `work` with the settings folder `sysdir`.
  BrvscriptStation(const std::string& work, const std::string& sysdir) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (entry.rfind("BRENVIK_SYSDIR=", 0) != 0 && entry.rfind("QT_QPA_PLATFORM=", 0) != 0) env.push_back(entry);
    }
    env.push_back("BRENVIK_SYSDIR=" + sysdir);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = std::string(BRENVIK_BIN_DIR) + "brvscript";
    char* argv[] = {path.data(), nullptr};
    const int rc = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    if (rc != 0) pid_ = -1;
  }
  ~BrvscriptStation() { quit(); }
  BrvscriptStation(const BrvscriptStation&) = delete;
  BrvscriptStation& operator=(const BrvscriptStation&) = delete;

  bool running() const { return pid_ > 0; }

  // Sends the commands (one a line) and waits for what they printed.
  void send(const std::string& commands) {
    const std::string batch = commands + (commands.empty() || commands.back() == '\n' ? "" : "\n") + "window\n";
    if (to_ < 0 || ::write(to_, batch.data(), batch.size()) != static_cast<ssize_t>(batch.size())) gone_ = true;
  }
  StationReply reply(std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    StationReply r;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!gone_) {
      const std::size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        if (line.rfind("window \"", 0) == 0) {
          r.window = line.substr(8, line.size() - 9);
          r.ok = true;
          return r;
        }
        const bool error = line.rfind("error:", 0) == 0;
        r.lines.push_back(std::move(line));
        if (error) break;  // brvscript stops at the first command it cannot do
        continue;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{from_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(from_, chunk, sizeof chunk);
      if (n <= 0) break;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    gone_ = true;
    return r;
  }
  StationReply ask(const std::string& commands) {
    send(commands);
    return reply();
  }

  // Ends the session as File > Exit does; answers whether it ended well.
  bool quit() {
    if (pid_ <= 0) return false;
    if (to_ >= 0) {
      const std::string line = "quit\n";
      (void)!::write(to_, line.data(), line.size());
      ::close(to_);
      to_ = -1;
    }
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool ended = false;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended = true;
        break;
      }
      ::usleep(10000);
    }
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    if (from_ >= 0) ::close(from_);
    from_ = -1;
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  bool gone_ = false;
  std::string buffer_;
};

}  // namespace brenvik::testing
