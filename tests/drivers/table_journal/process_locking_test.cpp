// Two openers of one table file in shared mode: two table_peer processes, or
// two TableFile objects of this process (peer sessions on threads), which
// must conflict exactly as processes do. Waits are proved by an answer that
// does not come while the other side holds on, then does once it lets go;
// nothing here measures how long anything took.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "drivers/table_journal/crash_table_state.h"
#include "drivers/table_journal/crash_temp_folder.h"
#include "drivers/table_journal/peer/peer_session.h"
#include "drivers/table_journal/process_peer.h"

namespace brenvik::table::process {

void PrintTo(Peer::Kind kind, std::ostream* os) { *os << (kind == Peer::Kind::process ? "process" : "thread"); }

namespace {

// How long a blocked answer is waited for before concluding it is blocked.
constexpr int kStillBlockedMs = 300;
// take_lock's answer for a byte another opener holds.
constexpr long long kLockViolation = 33;
constexpr std::size_t kSize = 60;

std::string put(std::uint32_t record) { return "put " + std::to_string(record) + " " + std::to_string(kSize); }

// Each case runs on a plain file and on one enciphered with an owner: the
// locks and the journal work alike on both.
struct Openers {
  Peer::Kind kind;
  const char* owner;  // empty: a plain file
};

class TwoOpeners : public ::testing::TestWithParam<Openers> {
 protected:
  void SetUp() override {
    ::alarm(90);  // a lock that never comes free must not hang the run
    if (*GetParam().owner != '\0') owner_.emplace(GetParam().owner);
    crash::change_file(path_, [](BTree& tree, TableFile&) {
      for (std::uint32_t r = 1; r <= 5; ++r) tree.insert_entry(peer::peer_record(r, kSize));
    });
    a_ = std::make_unique<Peer>(GetParam().kind);
    b_ = std::make_unique<Peer>(GetParam().kind);
    const std::string open = "open " + path_ + " " + std::to_string(crash::kWriteShared) + " " + GetParam().owner;
    ASSERT_EQ(a_->ask_number(open), 0);
    ASSERT_EQ(b_->ask_number(open), 0);
    // The open read the header under a reader slot; the access ends here,
    // as the driver ends it after every operation.
    ASSERT_EQ(a_->ask_number("end"), 0);
    ASSERT_EQ(b_->ask_number("end"), 0);
  }
  void TearDown() override {
    a_.reset();
    b_.reset();
    EXPECT_EQ(crash::checker_findings(path_), "");
    if (owner_) {
      // What both wrote went through the cipher: the file's signature is nowhere in its bytes.
      const Bytes raw = crash::read_images(tmp_.path(), {"L.BQT"}).at("L.BQT");
      const std::string signature = "bRsQ";
      EXPECT_EQ(std::search(raw.begin(), raw.end(), signature.begin(), signature.end()), raw.end());
    }
    owner_.reset();
    ::alarm(0);
  }

  std::optional<crash::ScopedOwner> owner_;
  crash::TempFolder tmp_;
  std::string path_ = tmp_.file("L.BQT");
  std::unique_ptr<Peer> a_;
  std::unique_ptr<Peer> b_;
};

TEST_P(TwoOpeners, ReadersNeverBlockEachOtherEvenFromOneSlot) {
  ASSERT_EQ(a_->ask("slot 17"), "ok");
  ASSERT_EQ(b_->ask("slot 17"), "ok");
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  // b's slot is held by a: it must move on, not wait.
  ASSERT_EQ(b_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("count"), 5);
  EXPECT_EQ(b_->ask_number("count"), 5);
  EXPECT_EQ(a_->ask_number("end"), 0);
  EXPECT_EQ(b_->ask_number("end"), 0);
}

// Commit rules (commit_phases.cpp): C9, C10.
TEST_P(TwoOpeners, CommitWaitsForTheReaderThenTheReaderSeesIt) {
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  ASSERT_EQ(a_->ask_number("count"), 5);
  ASSERT_EQ(b_->ask_number("change"), 0);
  ASSERT_EQ(b_->ask(put(6)), "ok");  // a writer's access goes alongside the reader's
  b_->send("commit");
  EXPECT_EQ(b_->answer(kStillBlockedMs), std::nullopt) << "the commit did not wait for the reader";
  EXPECT_EQ(a_->ask_number("count"), 5);  // the reader's access still shows what it began with
  ASSERT_EQ(a_->ask_number("end"), 0);
  EXPECT_EQ(b_->answer(), "ok 0");
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("count"), 6);
  EXPECT_EQ(a_->ask_number("has 6 " + std::to_string(kSize)), 1);
  EXPECT_EQ(a_->ask_number("end"), 0);
}

// The second flush of a commit follows the header that is its commit point:
// the commit region is held and phase two has not begun.
constexpr const char* kPauseAtCommitPoint = "pause-at-flush 2";

// Commit rules (commit_phases.cpp): C10.
TEST_P(TwoOpeners, ReaderWaitsForACommitUnderWayToEnd) {
  ASSERT_EQ(b_->ask_number("change"), 0);
  ASSERT_EQ(b_->ask(put(6)), "ok");
  ASSERT_EQ(b_->ask(kPauseAtCommitPoint), "ok");
  ASSERT_EQ(b_->ask("commit"), "paused");
  a_->send("read-begin");
  EXPECT_EQ(a_->answer(kStillBlockedMs), std::nullopt) << "a reader got in while a commit was writing";
  b_->send("go");
  EXPECT_EQ(b_->answer(), "ok 0");
  EXPECT_EQ(a_->answer(), "ok 0");
  EXPECT_EQ(a_->ask_number("count"), 6);
  EXPECT_EQ(a_->ask_number("end"), 0);
}

// A reader whose cache holds the whole file still sees another opener's
// commit at its next access: the budget decides how long clean pages stay,
// never whether they are still true.
// Commit rules (commit_phases.cpp): C9.
TEST_P(TwoOpeners, AChangeIsSeenAtOnceByAReaderWhoseCacheIsLarge) {
  constexpr std::uint32_t kRecords = 3000;
  constexpr std::size_t kBig = 200;
  ASSERT_EQ(b_->ask_number("change"), 0);
  for (std::uint32_t r = 6; r <= kRecords; ++r) ASSERT_EQ(b_->ask("put " + std::to_string(r) + " " + std::to_string(kBig)), "ok");
  ASSERT_EQ(b_->ask_number("commit"), 0);
  ASSERT_EQ(b_->ask_number("end"), 0);

  ASSERT_EQ(a_->ask("budget 1073741824"), "ok");
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  ASSERT_EQ(a_->ask_number("count"), kRecords);
  ASSERT_EQ(a_->ask_number("end"), 0);
  // Far more pages than a small cache would keep: all of them stayed.
  const long long cached = a_->ask_number("cached");
  EXPECT_GT(cached, 100);

  // Each round, b changes one record, adds one, and commits; a's very next
  // access sees both.
  for (std::uint32_t round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::uint32_t changed = 1000 * round;
    const std::size_t new_size = kBig + round;
    const std::uint32_t added = kRecords + round;
    ASSERT_EQ(b_->ask_number("change"), 0);
    ASSERT_EQ(b_->ask("put " + std::to_string(changed) + " " + std::to_string(new_size)), "ok");
    ASSERT_EQ(b_->ask(put(added)), "ok");
    ASSERT_EQ(b_->ask_number("commit"), 0);
    ASSERT_EQ(b_->ask_number("end"), 0);

    ASSERT_EQ(a_->ask_number("read-begin"), 0);
    EXPECT_EQ(a_->ask_number("has " + std::to_string(changed) + " " + std::to_string(new_size)), 1);
    EXPECT_EQ(a_->ask_number("has " + std::to_string(changed) + " " + std::to_string(kBig)), 0);
    EXPECT_EQ(a_->ask_number("has " + std::to_string(added) + " " + std::to_string(kSize)), 1);
    EXPECT_EQ(a_->ask_number("count"), kRecords + round);
    ASSERT_EQ(a_->ask_number("end"), 0);
  }
}

// A reader whose cache holds the pages reads without a lock while nothing
// changed: it holds no commit back, its access answers the state it began
// in, a page it must read from the disk after another opener's commit sends
// the read round again, and its very next access sees the commit.
// Commit rules (commit_phases.cpp): C9, C10, C12.
TEST_P(TwoOpeners, AReaderWithoutALockHoldsNoCommitBackAndSeesItAtItsNextAccess) {
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  ASSERT_EQ(a_->ask_number("count"), 5);
  ASSERT_EQ(a_->ask_number("end"), 0);
  ASSERT_EQ(a_->ask("unlocked 1"), "ok");
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("without-lock"), 1) << "nothing changed and the pages are cached";
  ASSERT_EQ(b_->ask_number("change"), 0);
  ASSERT_EQ(b_->ask(put(6)), "ok");
  EXPECT_EQ(b_->ask_number("commit"), 0) << "the commit went ahead of the reader, who holds no slot";
  ASSERT_EQ(b_->ask_number("end"), 0);
  EXPECT_EQ(a_->ask_number("count"), 5) << "the access answers from the state it began in";
  ASSERT_EQ(a_->ask("drop"), "ok");
  EXPECT_EQ(a_->ask("count").rfind("error", 0), 0u) << "a page from the disk of a changed file: the read runs again";
  ASSERT_EQ(a_->ask_number("end"), 0);

  for (std::uint32_t record = 7; record <= 9; ++record) {
    SCOPED_TRACE("record " + std::to_string(record));
    ASSERT_EQ(a_->ask_number("read-begin"), 0);
    EXPECT_EQ(a_->ask_number("without-lock"), 0) << "offset 0 changed, or nothing is cached";
    EXPECT_EQ(a_->ask_number("count"), record - 1);
    ASSERT_EQ(a_->ask_number("end"), 0);
    ASSERT_EQ(a_->ask_number("read-begin"), 0);
    EXPECT_EQ(a_->ask_number("without-lock"), 1);
    EXPECT_EQ(a_->ask_number("count"), record - 1);
    ASSERT_EQ(a_->ask_number("end"), 0);
    ASSERT_EQ(b_->ask_number("change"), 0);
    ASSERT_EQ(b_->ask(put(record)), "ok");
    ASSERT_EQ(b_->ask_number("commit"), 0);
    ASSERT_EQ(b_->ask_number("end"), 0);
  }
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("has 9 " + std::to_string(kSize)), 1) << "the very next access sees the last commit";
  ASSERT_EQ(a_->ask_number("end"), 0);
  ASSERT_EQ(a_->ask("unlocked 0"), "ok");
}

// A writer commits records 1 and 2 together, again and again, while a reader
// without a lock reads both in one access each time: every access sees one
// committed state (both of one size), whatever the interleaving; a read that
// met a change is run again, as the driver does.
// Commit rules (commit_phases.cpp): C12.
TEST_P(TwoOpeners, AReaderWithoutALockAndAWriterSeeOnlyCommittedStates) {
  constexpr int kCommits = 120;
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  ASSERT_EQ(a_->ask_number("count"), 5);
  ASSERT_EQ(a_->ask_number("end"), 0);
  ASSERT_EQ(a_->ask("unlocked 1"), "ok");
  b_->send("pair-run " + std::to_string(kCommits));
  int whole = 0;
  for (int i = 0; i < 400; ++i) {
    ASSERT_EQ(a_->ask_number("read-begin"), 0);
    const std::string first = a_->ask("size 1");
    const std::string second = a_->ask("size 2");
    ASSERT_EQ(a_->ask_number("end"), 0);
    if (first.rfind("error", 0) == 0 || second.rfind("error", 0) == 0) continue;  // run again
    ASSERT_EQ(first, second) << "read " << i << " saw parts of two commits";
    ++whole;
  }
  EXPECT_GT(whole, 0);
  for (int n = 1; n <= kCommits; ++n) ASSERT_EQ(b_->answer(), "committed " + std::to_string(n));
  ASSERT_EQ(b_->answer(), "ok");
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("size 1"), 10 + kCommits);
  EXPECT_EQ(a_->ask_number("size 2"), 10 + kCommits);
  ASSERT_EQ(a_->ask_number("end"), 0);
  ASSERT_EQ(a_->ask("unlocked 0"), "ok");
}

TEST_P(TwoOpeners, WritersTakeTurns) {
  ASSERT_EQ(a_->ask_number("change"), 0);
  ASSERT_EQ(a_->ask(put(6)), "ok");
  ASSERT_EQ(b_->ask_number("change"), 0);
  b_->send(put(7));  // its header read waits for the writer byte
  EXPECT_EQ(b_->answer(kStillBlockedMs), std::nullopt) << "two writers' accesses overlapped";
  ASSERT_EQ(a_->ask_number("commit"), 0);
  EXPECT_EQ(b_->answer(), "ok");
  ASSERT_EQ(b_->ask_number("commit"), 0);
  ASSERT_EQ(a_->ask_number("read-begin"), 0);
  EXPECT_EQ(a_->ask_number("count"), 7);  // b's commit kept a's record
  EXPECT_EQ(a_->ask_number("end"), 0);
}

TEST_P(TwoOpeners, HoldOfAHeldRecordFailsAfterThreeAttempts) {
  ASSERT_EQ(a_->ask_number("hold 4"), 0);
  ASSERT_EQ(b_->ask("trace"), "ok");
  EXPECT_EQ(b_->ask_number("hold 4"), kLockViolation);
  EXPECT_EQ(b_->ask_number("traced"), 3);
  EXPECT_EQ(b_->ask_number("hold 5"), 0);  // another record's byte is free
  EXPECT_EQ(b_->ask_number("release 5"), 1);
  EXPECT_EQ(a_->ask_number("release 4"), 1);
  EXPECT_EQ(b_->ask_number("hold 4"), 0);
  EXPECT_EQ(a_->ask_number("hold 4"), kLockViolation);
  EXPECT_EQ(b_->ask_number("release 4"), 1);
}

TEST_P(TwoOpeners, TableLockCoversHoldsUntilUnlocked) {
  constexpr int kTable = 3;  // table and record numbers share one counter, so never collide
  ASSERT_EQ(a_->ask_number("hold " + std::to_string(kTable)), 0);
  ASSERT_EQ(a_->ask_number("hold 4"), 0);  // only counted: no byte taken
  EXPECT_EQ(b_->ask_number("hold 4"), 0);
  EXPECT_EQ(b_->ask_number("release 4"), 1);
  EXPECT_EQ(b_->ask_number("hold " + std::to_string(kTable)), kLockViolation);
  EXPECT_EQ(a_->ask_number("release 4"), 0);  // the table lock remains
  EXPECT_EQ(b_->ask_number("hold " + std::to_string(kTable)), kLockViolation);
  EXPECT_EQ(a_->ask_number("release " + std::to_string(kTable)), 1);
  EXPECT_EQ(b_->ask_number("hold " + std::to_string(kTable)), 0);
  EXPECT_EQ(b_->ask_number("release " + std::to_string(kTable)), 1);
}

// A writer killed just past its commit point leaves a pending journal and no
// locks: a reader sees the committed content by following the journal, and
// writes nothing; the next writer copies it home.
TEST(KilledWriter, ReaderFollowsItsJournalWithoutWriting) {
  ::alarm(60);
  crash::TempFolder tmp;
  const std::string path = tmp.file("J.BQT");
  crash::change_file(path, [](BTree& tree, TableFile&) {
    for (std::uint32_t r = 1; r <= 40; ++r) tree.insert_entry(peer::peer_record(r, 300));
  });
  const std::string open = "open " + path + " " + std::to_string(crash::kWriteShared);
  {
    Peer writer(Peer::Kind::process);
    ASSERT_EQ(writer.ask_number(open), 0);
    ASSERT_EQ(writer.ask_number("change"), 0);
    for (std::uint32_t r = 1; r <= 40; r += 3) ASSERT_EQ(writer.ask("put " + std::to_string(r) + " 500"), "ok");
    ASSERT_EQ(writer.ask(kPauseAtCommitPoint), "ok");
    ASSERT_EQ(writer.ask("commit"), "paused");
    writer.kill_hard();
  }
  const Bytes before = crash::read_images(tmp.path(), {"J.BQT"}).at("J.BQT");
  Peer reader(Peer::Kind::process);
  ASSERT_EQ(reader.ask_number(open), 0);
  ASSERT_EQ(reader.ask_number("read-begin"), 0);
  EXPECT_EQ(reader.ask_number("count"), 40);
  EXPECT_EQ(reader.ask_number("has 4 500"), 1);  // the killed writer's image
  EXPECT_EQ(reader.ask_number("has 5 300"), 1);
  ASSERT_EQ(reader.ask_number("end"), 0);
  EXPECT_EQ(crash::read_images(tmp.path(), {"J.BQT"}).at("J.BQT"), before) << "a reader wrote to the file";
  ASSERT_EQ(reader.ask_number("change"), 0);
  ASSERT_EQ(reader.ask(put(41)), "ok");
  ASSERT_EQ(reader.ask_number("commit"), 0);
  ASSERT_EQ(reader.ask_number("close"), 0);
  EXPECT_EQ(crash::read_entries(path).size(), 41u);
  EXPECT_EQ(crash::checker_findings(path), "");
  ::alarm(0);
}

INSTANTIATE_TEST_SUITE_P(Openers, TwoOpeners,
                         ::testing::Values(Openers{Peer::Kind::process, ""}, Openers{Peer::Kind::thread, ""},
                                           Openers{Peer::Kind::process, "Kl4ve"},
                                           Openers{Peer::Kind::thread, "Kl4ve"}),
                         [](const ::testing::TestParamInfo<Openers>& info) {
                           const std::string kind = info.param.kind == Peer::Kind::process
                                                        ? std::string("TwoProcesses")
                                                        : std::string("TwoTableFilesInOneProcess");
                           return kind + (*info.param.owner != '\0' ? "Enciphered" : "");
                         });

}  // namespace
}  // namespace brenvik::table::process
