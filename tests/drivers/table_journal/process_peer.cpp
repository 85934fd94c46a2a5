/*
 * Exchanges text lines with a peer over two pipes, one for commands and one for answers. The
 * constructor starts the peer as a child process or as a thread; sending and reading then work the
 * same way for both. Bytes read stay in buffer_ until a newline completes an answer, and any
 * surplus waits for the next call. Answers are not matched to commands, so one that arrives after
 * a time-out is what the next ask() returns.
 */
#include "drivers/table_journal/process_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

#include "drivers/table_journal/peer/peer_session.h"

#ifndef BRENVIK_TABLE_PEER
#error "BRENVIK_TABLE_PEER must name the table_peer executable"
#endif

namespace brenvik::table::process {
namespace {

// Close-on-exec keeps the pipe ends out of exec'd children, except the copies dup2 makes. A stray
// copy of the command write end would keep a peer from seeing end of input.
void make_pipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

}  // namespace

Peer::Peer(Kind kind) : kind_(kind) {
  int commands[2];
  int answers[2];
  make_pipe(commands);
  make_pipe(answers);
  if (kind == Kind::process) {
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      ::dup2(commands[0], STDIN_FILENO);
      ::dup2(answers[1], STDOUT_FILENO);
      char* const argv[] = {const_cast<char*>(BRENVIK_TABLE_PEER), nullptr};
      ::execv(BRENVIK_TABLE_PEER, argv);
      ::_exit(127);
    }
    ::close(commands[0]);
    ::close(answers[1]);
  } else {
    // The thread closes these two ends itself after run(), which is how answer() comes to see the
    // end.
    const int in = commands[0];
    const int out = answers[1];
    thread_ = std::thread([in, out] {
      peer::PeerSession(in, out).run();
      ::close(in);
      ::close(out);
    });
  }
  to_peer_ = commands[1];
  from_peer_ = answers[0];
}

Peer::~Peer() {
  close_commands();
  if (kind_ == Kind::process && pid_ > 0) {
    // The peer exits at end of input; give it a few seconds, then make sure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Zero means the child still runs; a reaped pid or an error ends the loop.
    while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        break;
      }
      ::usleep(2000);
    }
  }
  if (thread_.joinable()) thread_.join();
  if (from_peer_ >= 0) ::close(from_peer_);
}

void Peer::close_commands() {
  if (to_peer_ >= 0) ::close(to_peer_);
  to_peer_ = -1;
}

void Peer::send(const std::string& line) {
  if (to_peer_ < 0 || !peer::write_all(to_peer_, line + "\n")) throw std::runtime_error("cannot send: " + line);
}

std::optional<std::string> Peer::answer(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    if (const std::size_t end = buffer_.find('\n'); end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    // Tested after the buffer, so complete lines already read are still handed out; an
    // unterminated tail is not.
    if (ended_) return std::nullopt;
    // Rounds toward zero: 0.4 ms past the deadline gives 0, so a time-out of 0 can still poll
    // once.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return std::nullopt;
    pollfd fd{from_peer_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = ::read(from_peer_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string Peer::ask(const std::string& line, int timeout_ms) {
  send(line);
  std::optional<std::string> reply = answer(timeout_ms);
  if (!reply) throw std::runtime_error("no answer to: " + line);
  return *reply;
}

long long Peer::ask_number(const std::string& line, int timeout_ms) {
  const std::string reply = ask(line, timeout_ms);
  // The prefix must stand at position 0: "ok 42" gives 42.
  if (reply.rfind("ok ", 0) != 0) throw std::runtime_error(line + " answered: " + reply);
  return std::stoll(reply.substr(3));
}

void Peer::kill_hard() {
  if (kind_ != Kind::process || pid_ <= 0) throw std::logic_error("only a process peer can be killed");
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  // Keeps the destructor from waiting for or killing a reaped pid, which the system may reuse.
  pid_ = -1;
}

}  // namespace brenvik::table::process
