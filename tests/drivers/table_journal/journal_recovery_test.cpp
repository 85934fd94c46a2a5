// The journaled commit and recovery of one file: a commit stopped after its
// commit point shows the new state, one stopped before it (or a torn journal)
// the old one, and nothing that reads or closes a file loses a journal.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#include "drivers/table_journal/journal_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;

class JournalRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_file(path_);
    old_ = read_entries(path_);
  }

  // Changes every record and adds some, runs phase one only and drops the
  // file as a crash would (the handle closes, nothing more is written).
  void stop_after_phase_one() {
    TableFile file;
    ASSERT_EQ(file.open(path_, kShared), 0);
    put_records(file, 2, 80, 300, 2);
    ASSERT_EQ(file.commit_phase_one(), 0);
    new_ = all_entries(file);
  }

  brenvik::testing::TempDir tmp_;
  std::string path_ = tmp_.file("T.BQT");
  Entries old_, new_;
};

// Commit rules (commit_phases.cpp): C1, C6, C7.
TEST_F(JournalRecoveryTest, PhaseOneAloneGivesTheNewStateAndRecoveryTidiesIt) {
  stop_after_phase_one();
  const TableFileHeader pending = disk_header(path_);
  ASSERT_TRUE(pending.journal_pending()) << "the commit point names the journal";
  EXPECT_EQ(check_problems(path_), "") << "a file with a pending journal is sound";

  EXPECT_EQ(recover(path_), new_);
  const TableFileHeader after = disk_header(path_);
  EXPECT_FALSE(after.journal_pending());
  EXPECT_GT(after.change_counter, pending.change_counter);
  EXPECT_EQ(check_problems(path_), "");
  EXPECT_EQ(read_entries(path_), new_);
}

// Readers replay in memory: each mode sees the committed state while the
// file's bytes stay exactly as they were.
// Commit rules (commit_phases.cpp): C7.
TEST_F(JournalRecoveryTest, AReaderSeesTheJournalWithoutWritingAByte) {
  stop_after_phase_one();
  const Bytes before = read_file_bytes(path_);
  for (const int mode : {kShared, kDenyWrite, kReadOnlyShared}) {
    SCOPED_TRACE(mode);
    TableFile reader;
    ASSERT_EQ(reader.open(path_, mode), 0);
    EXPECT_EQ(all_entries(reader), new_);
    EXPECT_FALSE(reader.journal_map().empty()) << "pages come from the journal";
    ASSERT_EQ(reader.end_access(), 0);
    EXPECT_EQ(all_entries(reader), new_) << "and again at the next access";
    ASSERT_EQ(reader.close(), 0);
    EXPECT_EQ(read_file_bytes(path_), before);
  }
}

// Commit rules (commit_phases.cpp): C3, C7.
TEST_F(JournalRecoveryTest, ATornJournalGivesTheOldState) {
  stop_after_phase_one();
  const Bytes stopped = read_file_bytes(path_);
  const TableFileHeader pending = disk_header(path_);
  struct Case {
    const char* what;
    void (*damage)(Bytes&, const TableFileHeader&);
  };
  const std::vector<Case> cases{
      {"cut inside the first image", [](Bytes& b, const TableFileHeader& h) { b.resize(h.journal_start + 256); }},
      {"cut inside the header image", [](Bytes& b, const TableFileHeader& h) { b.resize(h.journal_end - 64); }},
      {"header image never written",
       [](Bytes& b, const TableFileHeader& h) { std::fill(b.begin() + h.journal_end - 512, b.begin() + h.journal_end, 0); }},
      {"header image of another journal",
       [](Bytes& b, const TableFileHeader& h) { store_le32(b, h.journal_end - 512 + header_field::kJournalStart, h.journal_start + 256); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = stopped;
    c.damage(damaged, pending);
    write_file_bytes(path_, damaged);
    EXPECT_EQ(read_entries(path_), old_) << "a reader discards it in memory";
    EXPECT_EQ(recover(path_), old_);
    EXPECT_FALSE(disk_header(path_).journal_pending());
    EXPECT_EQ(check_problems(path_), "");
    EXPECT_EQ(read_entries(path_), old_);
  }
}

// Commit rules (commit_phases.cpp): C11.
TEST_F(JournalRecoveryTest, TruncateAndCloseKeepAPendingJournal) {
  stop_after_phase_one();
  const std::uint64_t length = std::filesystem::file_size(path_);
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kShared), 0);
    EXPECT_EQ(file.truncate(), 0);
    EXPECT_EQ(std::filesystem::file_size(path_), length);
    ASSERT_EQ(file.close(), 0);
  }
  EXPECT_EQ(std::filesystem::file_size(path_), length);
  EXPECT_TRUE(disk_header(path_).journal_pending());
  EXPECT_EQ(recover(path_), new_);
  EXPECT_EQ(std::filesystem::file_size(path_), disk_header(path_).end_of_data()) << "once home, the area goes at close";
}

// A reader replayed the journal in memory; its change must go on top of the
// committed state, with the journal copied home first.
// Commit rules (commit_phases.cpp): C7.
TEST_F(JournalRecoveryTest, AJournalReplayedInMemoryGoesHomeBeforeAChange) {
  for (const int mode : {kShared, kDenyWrite}) {
    SCOPED_TRACE(mode);
    make_file(path_);
    stop_after_phase_one();
    TableFile file;
    ASSERT_EQ(file.open(path_, mode), 0);
    EXPECT_EQ(all_entries(file), new_);
    put_records(file, 5, 1, 40, 9);
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_EQ(file.close(), 0);
    EXPECT_EQ(check_problems(path_), "");
    Entries expected = new_;
    for (PageEntry& e : expected) {
      if (compare_keys(e.key(), record_key(kTable, 5)) == 0) e = record(5, 40, 9);
    }
    EXPECT_EQ(read_entries(path_), expected);
    std::filesystem::remove(path_);
  }
}

// The commit's old state is the header at offset 0: pages freed and moved in
// memory never let a new page overwrite a live old one before the commit
// point, so a journal torn away always leaves the old state whole.
// Commit rules (commit_phases.cpp): C2.
TEST_F(JournalRecoveryTest, FreedPagesAreNotOverwrittenBeforeTheCommitPoint) {
  std::mt19937 rng(4);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::filesystem::remove(path_);
    make_file(path_, 90, 200 + 40 * (round % 5));
    const Entries before = read_entries(path_);
    {
      TableFile file;
      ASSERT_EQ(file.open(path_, kShared), 0);
      // Empty a stretch of leaves (their pages are freed, others move into
      // the holes) and grow a few records elsewhere.
      const auto first = static_cast<std::uint32_t>(1 + rng() % 40);
      delete_records(file, first, 25 + static_cast<int>(rng() % 20));
      put_records(file, 70 + static_cast<std::uint32_t>(rng() % 10), 3, 2000, 7);
      ASSERT_EQ(file.commit_phase_one(), 0);
    }
    Bytes bytes = read_file_bytes(path_);
    const TableFileHeader pending = disk_header(path_);
    ASSERT_TRUE(pending.journal_pending());
    bytes.resize(pending.journal_end - 64);  // torn: the commit never happened
    write_file_bytes(path_, bytes);
    EXPECT_EQ(recover(path_), before);
    EXPECT_EQ(check_problems(path_), "");
  }
}

// Writes that fail are injected by turning the handle read-only at a stage of
// the commit.
// Commit rules (commit_phases.cpp): C5.
TEST_F(JournalRecoveryTest, ACommitPointThatCannotBeWrittenFailsTheCommit) {
  const TableFileHeader before = disk_header(path_);
  {
    TableFile file;
    ASSERT_EQ(file.open(path_, kShared), 0);
    put_records(file, 2, 70, 300, 3);
    file.set_commit_observer([&](TableFile::CommitStage stage) {
      if (stage == TableFile::CommitStage::kJournalWritten) {
        ASSERT_EQ(file.physical().reopen(kReadOnlyShared), 0);
      }
    });
    EXPECT_NE(file.commit(), 0);
    EXPECT_FALSE(file.dirty()) << "the changes are abandoned";
    EXPECT_EQ(file.cache().size(), 0u);
  }
  EXPECT_EQ(disk_header(path_), before);
  EXPECT_EQ(read_entries(path_), old_);
  EXPECT_EQ(check_problems(path_), "");
}

// Commit rules (commit_phases.cpp): C6.
TEST_F(JournalRecoveryTest, APhaseTwoFailureIsRecoveredAtTheNextAccess) {
  TableFile file;
  ASSERT_EQ(file.open(path_, kShared), 0);
  put_records(file, 2, 70, 300, 4);
  const Entries expected = all_entries(file);
  file.set_commit_observer([&](TableFile::CommitStage stage) {
    if (stage == TableFile::CommitStage::kCommitPointWritten) {
      ASSERT_EQ(file.physical().reopen(kReadOnlyShared), 0);
    }
  });
  EXPECT_EQ(file.commit(), 0) << "the commit happened: the journal holds it";
  EXPECT_NE(file.last_phase_two_error(), 0);
  EXPECT_EQ(file.cache().size(), 0u) << "nothing in memory is trusted";
  EXPECT_TRUE(disk_header(path_).journal_pending());

  file.set_commit_observer(nullptr);
  ASSERT_EQ(file.physical().reopen(kShared), 0);
  ASSERT_EQ(file.end_access(), 0);
  ASSERT_EQ(file.leave_read_state(), 0);
  ASSERT_EQ(file.read_header(), 0);
  EXPECT_FALSE(disk_header(path_).journal_pending()) << "recovered before the next change";
  EXPECT_EQ(all_entries(file), expected);
  ASSERT_EQ(file.close(), 0);
  EXPECT_EQ(check_problems(path_), "");
  EXPECT_EQ(read_entries(path_), expected);
}

// Phase two writes the whole new header over the commit-point header; torn,
// offset 0 holds a mixture that does not decode. Its first unit still names
// the journal, which is then replayed.
// Commit rules (commit_phases.cpp): C8.
TEST_F(JournalRecoveryTest, APhaseTwoHeaderWriteTornInHalfIsReplayed) {
  stop_after_phase_one();
  Bytes bytes = read_file_bytes(path_);
  const TableFileHeader pending = disk_header(path_);
  for (const std::size_t units : {1u, 4u, 7u}) {
    SCOPED_TRACE(units);
    Bytes torn = bytes;
    // Units 1 .. units-1 of the new image reached offset 0, the rest did not
    // (the first unit is the same journal either way).
    const std::size_t image = pending.journal_end - kHeaderSize;
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(image + 64),
              bytes.begin() + static_cast<std::ptrdiff_t>(image + 64 * units), torn.begin() + 64);
    write_file_bytes(path_, torn);
    if (units > 1) {
      EXPECT_FALSE(decode_table_header(torn).header) << "the mixture is no header";
    }
    EXPECT_EQ(read_entries(path_), new_);
    EXPECT_EQ(recover(path_), new_);
    EXPECT_EQ(check_problems(path_), "");
  }
}

// Commit rules (commit_phases.cpp): C1, C2, C3.
TEST(JournalFirstCommit, ANewFileStoppedAfterPhaseOneOpensNewAndTornOpensEmpty) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("N.BQT");
  Entries expected;
  {
    TableFile file;
    ASSERT_EQ(file.open(path, kCreateShared), 0);
    ASSERT_EQ(file.leave_read_state(), 0);
    ASSERT_EQ(file.begin_write(), kTable);
    BTree(file).insert_entry(table_name_entry("T", kTable));
    put_records(file, 2, 5, 100, 1);
    ASSERT_EQ(file.commit_phase_one(), 0);
    expected = all_entries(file);
  }
  const Bytes stopped = read_file_bytes(path);
  EXPECT_EQ(read_entries(path), expected);
  EXPECT_EQ(recover(path), expected);
  EXPECT_EQ(check_problems(path), "");

  Bytes torn = stopped;
  torn.resize(decode_table_header(stopped).header->journal_end - 64);
  write_file_bytes(path, torn);
  EXPECT_EQ(recover(path), Entries{PageEntry{}}) << "never committed: an empty file";
  EXPECT_EQ(check_problems(path), "");

  // Stopped before its header was written: the header's place is zeros.
  Bytes unwritten = stopped;
  std::fill(unwritten.begin(), unwritten.begin() + kHeaderSize, 0);
  write_file_bytes(path, unwritten);
  EXPECT_EQ(read_entries(path), Entries{PageEntry{}});
}

}  // namespace
}  // namespace brenvik::table

namespace brenvik::table {
namespace {

TEST(NeverCommittedFile, ReadingItWritesNothing) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("EMPTY.BQT");
  write_file_bytes(path, Bytes{});
  for (int mode : {kShared, kDenyWrite, kReadOnlyShared}) {
    EXPECT_EQ(read_entries(path, mode), Entries{PageEntry{}}) << std::hex << mode;
    EXPECT_TRUE(read_file_bytes(path).empty()) << "a read grew the file, mode " << std::hex << mode;
  }
}

}  // namespace
}  // namespace brenvik::table
