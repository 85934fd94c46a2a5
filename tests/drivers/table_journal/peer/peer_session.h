#pragma once
// The other opener of a table file in the locking and crash tests: a small
// line protocol over two file descriptors, one command per line, one answer
// line per command ("ok ..." or "error <what>"). The table_peer executable
// runs it over its standard input and output in its own process; a test runs
// the same session on a thread to get a second TableFile in its own process.
// It is header-only because both binaries compile it.
//
// Commands:
//   open <path> <mode> [owner]
//                             ok <answer>       (mode: decimal open-mode word; an
//                             owner enciphers with the built-in cipher)
//   slot <n>                  ok                (the reader slot to start from)
//   read-begin                ok <answer>       header read in read state: holds a reader slot
//   end                       ok <answer>       end_access (commit, then read state)
//   change                    ok <answer>       leave_read_state
//   put <record> <size>       ok                insert or replace a record, no commit
//   commit                    ok <answer>       enter_read_state (commits)
//   count                     ok <entries>
//   has <record> <size>       ok <0|1>          the record with its expected bytes
//   hold <number>             ok <answer>       take_lock
//   release <number>          ok <0|1>          release_lock: 1 when no hold remains
//   trace                     ok                counts the traced failed lock attempts from now
//   traced                    ok <lines>        how many "LockFile failed with error" lines came
//   commit-run <first> <count> <size>
//                             committed <record> per record committed alone,
//                             then ok
//   pause-at-flush <n>        ok                the n-th flush from now on this session's
//                             thread answers "paused" (in place of the
//                             running command's answer, which follows later)
//                             and waits for a line "go": a commit stopped
//                             while it holds its locks (2: just past the
//                             commit point)
//   budget <bytes>            ok                the page cache's budget for clean pages
//   cached                    ok <pages>        clean pages in the page cache
//   unlocked <0|1>            ok                reads from now on go without a lock while
//                                               the file is unchanged (TableFile::UnlockedReads),
//                                               or no longer
//   without-lock              ok <0|1>          the current access took no lock
//   drop                      ok                drop_cache
//   size <record>             ok <bytes>        the record's data length, -1 when absent
//   pair-run <count>          committed <n> per commit of records 1 and 2, both
//                                               given the size 10 + n in one commit, then ok
//   close                     ok <answer>
// The session ends at end of input.

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/entry_cursor.h"
#include "drivers/table/store/entry_keys.h"

namespace brenvik::table::peer {

inline constexpr std::uint32_t kPeerTable = 9;

// The bytes every test expects for a record, so presence can be checked
// exactly.
inline PageEntry peer_record(std::uint32_t record, std::size_t size) {
  Bytes image(size);
  std::mt19937 rng(record);
  for (auto& b : image) b = static_cast<std::uint8_t>(rng());
  return PageEntry::from_parts(record_key(kPeerTable, record), image);
}

inline bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class PeerSession {
 public:
  PeerSession(int in, int out) : in_(in), out_(out) {}
  ~PeerSession() {
    if (pause_ && !pause_->fired()) PhysicalFile::set_io_observer(nullptr);
  }
  PeerSession(const PeerSession&) = delete;
  PeerSession& operator=(const PeerSession&) = delete;

  void run() {
    std::string line;
    while (read_line(line)) {
      std::string answer;
      try {
        answer = handle(line);
      } catch (const std::exception& e) {
        answer = std::string("error ") + e.what();
      }
      for (char& c : answer) {
        if (c == '\n') c = ' ';
      }
      if (!write_all(out_, answer + "\n")) return;
    }
  }

 private:
  bool read_line(std::string& line) {
    line.clear();
    char c = 0;
    while (true) {
      const ssize_t n = ::read(in_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      if (c == '\n') return true;
      line += c;
    }
  }

  std::string handle(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    auto number = [&] {
      long long value = -1;
      if (!(words >> value) || value < 0) throw std::runtime_error("bad argument in: " + line);
      return value;
    };
    if (command == "open") {
      std::string path;
      words >> path;
      const int mode = static_cast<int>(number());
      words >> owner_;  // none leaves it empty: a plain file
      return ok(file_.open(path, mode, FileKey{owner_, nullptr}));
    }
    if (command == "slot") {
      file_.physical().set_lock_slot(static_cast<std::uint32_t>(number()));
      return "ok";
    }
    if (command == "read-begin") return ok(file_.read_header());
    if (command == "end") return ok(file_.end_access());
    if (command == "change") return ok(file_.leave_read_state());
    if (command == "put") {
      const auto record = static_cast<std::uint32_t>(number());
      put(record, static_cast<std::size_t>(number()));
      return "ok";
    }
    if (command == "commit") return ok(file_.enter_read_state());
    if (command == "count") {
      BTree tree(file_);
      EntryCursor cursor(tree);
      long long count = 0;
      for (const TreeEntry* e = cursor.first(); e != nullptr; e = cursor.next()) ++count;
      return ok(count);
    }
    if (command == "has") {
      const auto record = static_cast<std::uint32_t>(number());
      const PageEntry expected = peer_record(record, static_cast<std::size_t>(number()));
      BTree tree(file_);
      const TreeEntry* found = tree.find_entry(expected.key());
      return ok(found != nullptr && found->entry() == expected ? 1 : 0);
    }
    if (command == "hold") return ok(file_.take_lock(static_cast<std::uint32_t>(number())));
    if (command == "release") return ok(file_.release_lock(static_cast<std::uint32_t>(number())) ? 1 : 0);
    if (command == "commit-run") {
      const auto first = static_cast<std::uint32_t>(number());
      const auto count = static_cast<std::uint32_t>(number());
      const auto size = static_cast<std::size_t>(number());
      for (std::uint32_t r = first; r < first + count; ++r) {
        if (const int answer = file_.leave_read_state(); answer != 0) return "error change " + std::to_string(answer);
        put(r, size);
        if (const int answer = file_.enter_read_state(); answer != 0) return "error commit " + std::to_string(answer);
        if (!write_all(out_, "committed " + std::to_string(r) + "\n")) return "error pipe";
      }
      return "ok";
    }
    if (command == "trace") {
      traced_ = 0;
      file_.set_lock_trace([this](const std::string& text) {
        if (text.rfind("LockFile failed with error ", 0) == 0) ++traced_;
      });
      return "ok";
    }
    if (command == "traced") return ok(traced_);
    if (command == "pause-at-flush") {
      pause_ = std::make_unique<FlushPause>(*this, static_cast<int>(number()));
      PhysicalFile::set_io_observer(pause_.get());
      return "ok";
    }
    if (command == "budget") {
      file_.set_cache_budget(static_cast<std::size_t>(number()));
      return "ok";
    }
    if (command == "cached") return ok(static_cast<long long>(file_.cache().clean_count()));
    if (command == "close") return ok(file_.close());
    if (command == "unlocked") {
      if (number() != 0) {
        if (!unlocked_) unlocked_.emplace(file_);
      } else {
        unlocked_.reset();
      }
      return "ok";
    }
    if (command == "without-lock") return ok(file_.unlocked_access() ? 1 : 0);
    if (command == "drop") {
      file_.drop_cache();
      return "ok";
    }
    if (command == "size") {
      BTree tree(file_);
      const TreeEntry* found = tree.find_entry(record_key(kPeerTable, static_cast<std::uint32_t>(number())));
      return ok(found != nullptr ? static_cast<long long>(found->data().size()) : -1);
    }
    if (command == "pair-run") {
      const auto count = static_cast<std::uint32_t>(number());
      for (std::uint32_t n = 1; n <= count; ++n) {
        if (const int answer = file_.leave_read_state(); answer != 0) return "error change " + std::to_string(answer);
        put(1, 10 + n);
        put(2, 10 + n);
        if (const int answer = file_.enter_read_state(); answer != 0) return "error commit " + std::to_string(answer);
        if (!write_all(out_, "committed " + std::to_string(n) + "\n")) return "error pipe";
      }
      return "ok";
    }
    return "error unknown command: " + line;
  }

  // Observes flushes of its own thread only: a session on a thread shares
  // the process with other sessions.
  class FlushPause final : public IoObserver {
   public:
    FlushPause(PeerSession& session, int at) : session_(session), at_(at) {}
    void on_write(const std::string&, std::uint64_t, std::span<const std::byte>) override {}
    void on_truncate(const std::string&, std::uint64_t) override {}
    void on_flush(const std::string&) override {
      if (std::this_thread::get_id() != owner_ || fired_ || ++seen_ < at_) return;
      fired_ = true;
      PhysicalFile::set_io_observer(nullptr);
      std::string line;
      if (write_all(session_.out_, "paused\n")) {
        while (session_.read_line(line) && line != "go") {
        }
      }
    }
    bool fired() const noexcept { return fired_; }

   private:
    PeerSession& session_;
    const std::thread::id owner_ = std::this_thread::get_id();
    const int at_;
    int seen_ = 0;
    bool fired_ = false;
  };

  void put(std::uint32_t record, std::size_t size) {
    BTree tree(file_);
    PageEntry entry = peer_record(record, size);
    if (!tree.replace_entry(entry)) tree.insert_entry(std::move(entry));
  }

  static std::string ok(long long value) { return "ok " + std::to_string(value); }

  int in_;
  int out_;
  long long traced_ = 0;
  std::unique_ptr<FlushPause> pause_;
  TableFile file_;
  std::string owner_;  // the open's owner; the key must outlive the file's opens
  std::optional<TableFile::UnlockedReads> unlocked_;  // after file_: it goes first
};

}  // namespace brenvik::table::peer
