// kill -9 at random moments of a stream of commits: every commit the peer
// reported survives, nothing else appears, and the file stays sound and
// writable after each crash. Commit rules (commit_phases.cpp): C1, C3, C6,
// C7.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "drivers/table_journal/crash_table_state.h"
#include "drivers/table_journal/crash_temp_folder.h"
#include "drivers/table_journal/peer/peer_session.h"
#include "drivers/table_journal/process_peer.h"

namespace brenvik::table::process {
namespace {

using crash::kCreateShared;
using crash::kWriteShared;

constexpr int kRounds = 30;

// Reads "committed <r>" lines until none comes within `timeout_ms` or `limit`
// were read; answers how many.
int take_reports(Peer& peer, std::set<std::uint32_t>& reported, int limit, int timeout_ms) {
  int taken = 0;
  while (taken < limit) {
    const std::optional<std::string> line = peer.answer(timeout_ms);
    if (!line) break;
    if (line->rfind("committed ", 0) != 0) {
      ADD_FAILURE() << "peer said: " << *line;
      break;
    }
    const auto record = static_cast<std::uint32_t>(std::stoul(line->substr(10)));
    reported.insert(record);
    ++taken;
  }
  return taken;
}

TEST(KillDuringCommits, EveryReportedCommitSurvives) {
  ::alarm(120);  // the whole test, should a peer or a lock never answer
  crash::TempFolder tmp;
  const std::string path = tmp.file("K.BQT");
  std::mt19937 rng(1905);
  // What the file must hold: records the peer reported (each committed
  // alone), with the image length their number gives or the one the last
  // edit here gave them.
  std::map<std::uint32_t, std::size_t> expected;
  std::uint32_t next = 1;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Sizes vary from round to round, so pages split and change classes.
    const std::size_t run_size = 40 + rng() % 700;
    std::set<std::uint32_t> reported;
    {
      Peer peer(Peer::Kind::process);
      ASSERT_EQ(peer.ask_number("open " + path + " " + std::to_string(kCreateShared)), 0);
      peer.send("commit-run " + std::to_string(next) + " 100000 " + std::to_string(run_size));
      take_reports(peer, reported, static_cast<int>(rng() % 12), kAnswerTimeoutMs);
      ::usleep(static_cast<useconds_t>(rng() % 4000));
      peer.kill_hard();
      take_reports(peer, reported, 1 << 30, 0);  // what the pipe still held
    }
    const std::uint32_t in_flight = reported.empty() ? next : *reported.rbegin() + 1;
    for (std::uint32_t record : reported) expected[record] = run_size;
    next = in_flight + 1;

    // Reopen for writing (recovering), and find exactly what was reported:
    // at most the record being committed at the kill comes on top, whole.
    TableFile file;
    ASSERT_EQ(file.open(path, kWriteShared), 0);
    ASSERT_EQ(file.leave_read_state(), 0);
    ASSERT_EQ(file.read_header(), 0);
    const crash::Entries entries = crash::read_entries(file);
    std::map<std::uint32_t, std::size_t> found;
    for (const PageEntry& e : entries) {
      const EntryKeyInfo info = classify_entry_key(e.key());
      ASSERT_EQ(info.kind, EntryKind::record);
      const std::size_t size = e.data().size();
      EXPECT_EQ(e, peer::peer_record(info.record, size)) << "record " << info.record << " has damaged bytes";
      found[info.record] = size;
    }
    for (const auto& [record, size] : expected) {
      EXPECT_EQ(found.count(record), 1u) << "reported record " << record << " is missing";
      if (found.count(record) != 0) {
        EXPECT_EQ(found[record], size) << "record " << record;
      }
    }
    for (const auto& [record, size] : found) {
      if (expected.count(record) != 0) continue;
      EXPECT_EQ(record, in_flight) << "record " << record << " was never committed";
      EXPECT_EQ(size, run_size);
      expected[record] = size;  // committed, though the kill came before the report
    }
    // Edit one record and close: the recovered file takes changes.
    if (!expected.empty()) {
      auto it = expected.begin();
      std::advance(it, static_cast<long>(rng() % expected.size()));
      it->second = 30 + rng() % 900;
      BTree tree(file);
      ASSERT_TRUE(tree.replace_entry(peer::peer_record(it->first, it->second)));
    }
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_EQ(file.close(), 0);
    EXPECT_EQ(crash::checker_findings(path), "");
    if (::testing::Test::HasFailure()) break;
  }
  ::alarm(0);
  EXPECT_GT(expected.size(), static_cast<std::size_t>(kRounds));  // the peer got commits through
}

}  // namespace
}  // namespace brenvik::table::process
