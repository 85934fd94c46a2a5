#pragma once
// The test's side of a peer session (peer/peer_session.h): a table_peer
// process started with fork and exec (so it opens its files itself), or the
// same session on a thread of this process (a second TableFile here). Every
// wait for an answer has a time-out; closing the command pipe ends the peer.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace brenvik::table::process {

inline constexpr int kAnswerTimeoutMs = 10'000;

class Peer {
 public:
  enum class Kind { process, thread };

  explicit Peer(Kind kind);
  // Ends the session: closes the pipe, then waits (bounded) for the peer;
  // a process that does not go is killed.
  ~Peer();
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  void send(const std::string& line);
  // The next answer line, or none when nothing came within `timeout_ms` or
  // the peer ended.
  std::optional<std::string> answer(int timeout_ms = kAnswerTimeoutMs);
  // send, then the answer; throws std::runtime_error when none comes.
  std::string ask(const std::string& line, int timeout_ms = kAnswerTimeoutMs);
  // ask, expecting "ok <number>"; throws otherwise.
  long long ask_number(const std::string& line, int timeout_ms = kAnswerTimeoutMs);

  // kill -9 (process peers only); later answers are what the pipe still held.
  void kill_hard();
  pid_t pid() const noexcept { return pid_; }

 private:
  void close_commands();

  Kind kind_;
  int to_peer_ = -1;
  int from_peer_ = -1;
  pid_t pid_ = -1;
  std::thread thread_;
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace brenvik::table::process
