// Transactions across files: both files new or both old, whatever point a
// commit stops at, and recovery that trusts the control file only as far as
// it is safe to open.

#include "drivers/table/journal/file_transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/journal/transaction_check.h"
#include "drivers/table_journal/journal_fixture.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;
using namespace std::chrono_literals;
using testing_support::fault_status;

// Runs transactions over two table files that share a control file, stops or spoils them at chosen
// stages, then reopens the files to see which state they hold. Each file's journal carries a
// marker with a transaction number; while the control file still holds that number the transaction
// counts as uncommitted and the journals are discarded, otherwise they are replayed. A commit
// observer that throws StopHere ends a commit midway. The transaction and the control file name
// are shared by the whole process, so tests must clear them before the next one starts.
struct StopHere : std::runtime_error {
  StopHere() : std::runtime_error("the process stops here") {}
};

// The key is the number in four little-endian bytes, so 258 becomes 02 01 00 00. Tests use it to
// plant or delete a number just as a transaction would.
Bytes number_key(std::uint32_t number) {
  Bytes key(4);
  store_le32(key, 0, number);
  return key;
}

// The numbers a control file holds.
std::vector<std::uint32_t> numbers_in(const std::string& control) {
  std::vector<std::uint32_t> out;
  for (const PageEntry& e : read_entries(control)) {
    // The length check keeps load_le32 within the key and skips entries that are not numbers, so a
    // control file with no numbers left gives an empty list.
    if (e.key().size() == 4) out.push_back(load_le32(e.key(), 0));
  }
  return out;
}

// Opens the file as a reader, so a marker that so far exists only in a replayed journal is found
// too. Gives nullopt when the tree has no marker entry.
std::optional<TransactionMarkerData> marker_of(const std::string& path) {
  TableFile file;
  EXPECT_EQ(file.open(path, kShared), 0);
  BTree tree(file);
  const TreeEntry* marker = tree.find_entry(Bytes{entry_kind::kTransactionMarker});
  std::optional<TransactionMarkerData> data;
  if (marker != nullptr) data = parse_transaction_marker(marker->data());
  EXPECT_EQ(file.close(), 0);
  return data;
}

// Committing adds a marker that the snapshots taken beforehand lack, so both sides of a comparison
// go through this. The emptiness test comes first because key()[0] needs at least one byte.
Entries without_marker(Entries entries) {
  std::erase_if(entries, [](const PageEntry& e) { return !e.key().empty() && e.key()[0] == entry_kind::kTransactionMarker; });
  return entries;
}

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    make_file(a_path_, 40, 200);
    make_file(b_path_, 40, 200);
    a_old_ = read_entries(a_path_);
    b_old_ = read_entries(b_path_);
  }
  // A commit left by an exception or a test cut short by an ASSERT can leave the transaction open
  // and a control file name set; either would leak into the next test.
  void TearDown() override {
    rollback_transaction();
    set_control_file_name(std::nullopt);
  }

  // Both files join (a first, so b heads the list and commits first) and get
  // changes; answers what each then holds.
  void change_both(TableFile& a, TableFile& b, std::uint8_t fill) {
    ASSERT_EQ(a.open(a_path_, kShared), 0);
    ASSERT_EQ(b.open(b_path_, kShared), 0);
    add_to_transaction(a);
    add_to_transaction(b);
    // make_file wrote records 2 to 41, so a gets 40 replacements and 10 inserts (42 to 51), while
    // b has records 10 to 14 grown from 200 to 900 bytes.
    put_records(a, 2, 50, 200, fill);
    put_records(b, 10, 5, 900, fill);
    EXPECT_EQ(a.enter_read_state(), 0) << "in a transaction this waits";
    EXPECT_EQ(b.enter_read_state(), 0);
    EXPECT_TRUE(a.dirty());
    // Taken from memory before any commit, so the expected new state is known even when the commit
    // never finishes.
    a_new_ = without_marker(all_entries(a));
    b_new_ = without_marker(all_entries(b));
  }

  // Runs a transaction that stops (as a killed process would) once both
  // files passed phase one, before the commit point.
  std::uint32_t stop_before_commit_point() {
    // Both handles are local: they close on return, which takes the files out of the transaction
    // and leaves the disk as the stop left it.
    TableFile a, b;
    change_both(a, b, 5);
    // The observer sits on a because a commits last. When its commit point is written, b's already
    // is, so both headers name a journal while the number is still in the control file. On b it
    // would fire before a had written anything.
    a.set_commit_observer([](TableFile::CommitStage stage) {
      if (stage == TableFile::CommitStage::kCommitPointWritten) throw StopHere();
    });
    EXPECT_THROW(commit_transaction(), StopHere);
    EXPECT_TRUE(disk_header(a_path_).journal_pending());
    EXPECT_TRUE(disk_header(b_path_).journal_pending());
    return last_transaction_number();
  }

  // The header checks must follow recover, which is what resolves a pending journal on the disk.
  // The files are recovered one after the other, so settling a must not change the verdict for b.
  void expect_both(bool new_state) {
    EXPECT_EQ(without_marker(recover(a_path_)), new_state ? a_new_ : a_old_);
    EXPECT_EQ(without_marker(recover(b_path_)), new_state ? b_new_ : b_old_);
    EXPECT_FALSE(disk_header(a_path_).journal_pending());
    EXPECT_FALSE(disk_header(b_path_).journal_pending());
    EXPECT_EQ(check_problems(a_path_), "");
    EXPECT_EQ(check_problems(b_path_), "");
  }

  // Declared before the paths because their initialisers call it, and members are initialised in
  // order of declaration.
  brenvik::testing::TempDir tmp_;
  std::string a_path_ = tmp_.file("A.BQT");
  std::string b_path_ = tmp_.file("B.BQT");
  std::string control_ = tmp_.file("brisquet.tcf");
  Entries a_old_, b_old_, a_new_, b_new_;
};

TEST_F(TransactionTest, CommitMakesBothFilesNew) {
  {
    TableFile a, b;
    change_both(a, b, 3);
    // The list is newest first: a joined before b, so b stands at the head. Both files lie in one
    // directory and so share a single control file.
    EXPECT_EQ(transaction_files(), (std::vector<TableFile*>{&b, &a}));
    EXPECT_EQ(control_file_set(), std::vector<std::string>{control_});
    ASSERT_EQ(commit_transaction(), 0);
    EXPECT_FALSE(a.in_transaction());
    EXPECT_FALSE(a.dirty());
    EXPECT_TRUE(transaction_files().empty());
    EXPECT_TRUE(control_file_set().empty());
  }
  expect_both(true);
  for (const std::string& path : {a_path_, b_path_}) {
    const auto marker = marker_of(path);
    ASSERT_TRUE(marker) << path;
    EXPECT_EQ(marker->transaction, last_transaction_number());
    // The default control file is recorded as a fixed text, not as its path; a name chosen with
    // set_control_file_name is recorded as given.
    EXPECT_EQ(marker->control_file, kDefaultMarkerText);
  }
  EXPECT_TRUE(numbers_in(control_).empty()) << "the commit point removed the number";
  EXPECT_EQ(check_problems(control_), "");

  // Committed alone later, a file loses its marker with that commit.
  TableFile a;
  // A change outside any transaction, committed by the close.
  ASSERT_EQ(a.open(a_path_, kShared), 0);
  put_records(a, 2, 1, 10, 6);
  ASSERT_EQ(a.close(), 0);
  EXPECT_FALSE(marker_of(a_path_));
}

TEST_F(TransactionTest, RollbackLeavesBothFilesAsTheyWere) {
  // Whole bytes are compared, not only entries, so a rollback that touched the header or changed
  // the file's length would show.
  const Bytes a_bytes = read_file_bytes(a_path_);
  const Bytes b_bytes = read_file_bytes(b_path_);
  {
    TableFile a, b;
    change_both(a, b, 3);
    rollback_transaction();
    EXPECT_FALSE(a.dirty());
    EXPECT_FALSE(b.in_transaction());
    EXPECT_EQ(all_entries(a), a_old_);
    ASSERT_EQ(a.close(), 0);
    ASSERT_EQ(b.close(), 0);
  }
  EXPECT_EQ(read_file_bytes(a_path_), a_bytes);
  EXPECT_EQ(read_file_bytes(b_path_), b_bytes);
}

TEST_F(TransactionTest, AFileDestroyedInTheTransactionLeavesItAndTheOtherStillCommits) {
  // Declared outside the inner block so that b outlives a, whose destructor runs while the
  // transaction is open.
  TableFile b;
  {
    TableFile a;
    change_both(a, b, 4);
  }  // a goes with its changes, still in the transaction
  EXPECT_EQ(transaction_files(), std::vector<TableFile*>{&b});
  ASSERT_EQ(commit_transaction(), 0);
  ASSERT_EQ(b.close(), 0);
  EXPECT_EQ(without_marker(recover(a_path_)), a_old_);
  EXPECT_EQ(without_marker(recover(b_path_)), b_new_);
  EXPECT_EQ(check_problems(a_path_), "");
  EXPECT_EQ(check_problems(b_path_), "");
}

TEST_F(TransactionTest, AFailedPhaseOneOfTheSecondFileLeavesBothOld) {
  {
    TableFile a, b;
    change_both(a, b, 3);
    // b commits first; a's commit point cannot be written.
    a.set_commit_observer([&](TableFile::CommitStage stage) {
      // The journal is already written at this stage, so turning the handle read-only makes the
      // next write, a's commit point, fail. The commit then returns an error instead of throwing.
      if (stage == TableFile::CommitStage::kJournalWritten) {
        ASSERT_EQ(a.physical().reopen(kReadOnlyShared), 0);
      }
    });
    EXPECT_NE(commit_transaction(), 0);
    EXPECT_FALSE(a.dirty());
    EXPECT_FALSE(b.dirty());
  }
  // Must be read before expect_both: recover would clear a leftover journal itself and hide it.
  // The discard matters because the number is removed too, and a journal whose number is gone
  // would be replayed, making b new on its own.
  EXPECT_FALSE(disk_header(b_path_).journal_pending()) << "the first file's journal was discarded";
  expect_both(false);
  EXPECT_TRUE(numbers_in(control_).empty());
}

TEST_F(TransactionTest, TransactionsInOneSecondGetDifferentNumbers) {
  fakes::FakeClock clock;
  // Far ahead of any number drawn so far in this process, so the clock and not the last number
  // decides where the next one starts.
  const std::uint32_t second = last_transaction_number() + 1000;
  clock.set_wall_now(std::chrono::system_clock::time_point(std::chrono::seconds(second)));
  const platform::ScopedClock scoped(clock);
  {
    // A transaction of another process is in flight with this second's number.
    TableFile control;
    ASSERT_EQ(control.open(control_, kCreateShared), 0);
    ASSERT_EQ(control.leave_read_state(), 0);
    BTree(control).insert_entry(PageEntry::from_parts(number_key(second), Bytes{}));
    ASSERT_EQ(control.close(), 0);
  }
  std::vector<std::uint32_t> used;
  // The clock stands still. The planted entry occupies `second`, so the first round gets second +
  // 1 and the next, following the last number used, second + 2.
  for (std::uint8_t round = 0; round < 2; ++round) {
    TableFile a, b;
    change_both(a, b, static_cast<std::uint8_t>(10 + round));
    ASSERT_EQ(commit_transaction(), 0);
    used.push_back(last_transaction_number());
  }
  EXPECT_EQ(used, (std::vector<std::uint32_t>{second + 1, second + 2}));
  // A commit takes only its own number out of the control file.
  EXPECT_EQ(numbers_in(control_), std::vector<std::uint32_t>{second}) << "the other transaction's number stays";
  EXPECT_EQ(marker_of(a_path_)->transaction, second + 2);
}

TEST_F(TransactionTest, AStopBeforeTheCommitPointLeavesBothOld) {
  const std::uint32_t number = stop_before_commit_point();
  EXPECT_EQ(numbers_in(control_), std::vector<std::uint32_t>{number});
  // Readers do not see the journals either.
  EXPECT_EQ(without_marker(read_entries(a_path_)), a_old_);
  expect_both(false);
}

// The same stopped transaction, with the control file as recovery finds it.
TEST_F(TransactionTest, RecoveryReplaysWhenTheControlFileCannotShowTheNumber) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas below cannot capture and get the path and number as
    // arguments.
    void (*edit)(const std::string& control, std::uint32_t number);
  };
  const std::vector<Case> cases{
      {"control file missing", [](const std::string& control, std::uint32_t) { std::filesystem::remove(control); }},
      {"number no longer in it (a stale marker)",
       [](const std::string& control, std::uint32_t number) {
         TableFile file;
         ASSERT_EQ(file.open(control, kShared), 0);
         ASSERT_EQ(file.leave_read_state(), 0);
         ASSERT_TRUE(BTree(file).delete_entry(number_key(number)));
         ASSERT_EQ(file.close(), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left both files new. make_file writes the same records again, so a_old_
    // and b_old_ from SetUp still hold.
    make_file(a_path_, 40, 200);
    make_file(b_path_, 40, 200);
    std::filesystem::remove(control_);
    const std::uint32_t number = stop_before_commit_point();
    c.edit(control_, number);
    // With no number to be found, the commit point counts as passed: both journals are replayed
    // and both files become new.
    expect_both(true);
  }
}

// A reader replayed a journal that a writer later discards (the control file
// came back holding the number): the reader's cache answers to the header it
// last saw at offset 0, so it follows the disk, whatever its own working
// header's counter says.
TEST_F(TransactionTest, AReaderFollowsADiscardOfTheJournalItReplayed) {
  const std::uint32_t number = stop_before_commit_point();
  // Kept so that the same control file, number included, can be put back after the reader has
  // replayed without it.
  const Bytes control_bytes = read_file_bytes(control_);
  std::filesystem::remove(control_);
  TableFile reader;
  ASSERT_EQ(reader.open(a_path_, kShared), 0);
  EXPECT_EQ(without_marker(all_entries(reader)), a_new_) << "no control file: replayed in memory";
  // Ends this access while the file stays open, so the later all_entries has to look at the disk
  // again with a cache filled from the replay.
  ASSERT_EQ(reader.end_access(), 0);

  write_file_bytes(control_, control_bytes);
  ASSERT_EQ(numbers_in(control_), std::vector<std::uint32_t>{number});
  EXPECT_EQ(without_marker(recover(a_path_)), a_old_) << "the writer discards it";
  EXPECT_EQ(without_marker(all_entries(reader)), a_old_);
  ASSERT_EQ(reader.close(), 0);
}

// A control file name from a marker is opened only in the file's own
// directory, never through a link or into a fifo: anything else counts as no
// control file (replay), even when the file it leads to holds the number.
TEST_F(TransactionTest, RecoveryRefusesControlFilesOutsideTheDirectory) {
  brenvik::testing::TempDir elsewhere;
  const std::string outside = elsewhere.file("x.tcf");
  const std::string link = tmp_.file("link.tcf");
  struct Case {
    const char* what;
    std::string control;
  };
  for (const Case& c : std::vector<Case>{{"another directory", outside}, {"a symbolic link", link}}) {
    SCOPED_TRACE(c.what);
    make_file(a_path_, 40, 200);
    make_file(b_path_, 40, 200);
    std::filesystem::remove(outside);
    std::filesystem::remove(link);
    set_control_file_name(c.control);
    const std::uint32_t number = stop_before_commit_point();
    if (c.control == link) {
      // The commit never writes through a link: the control file it made
      // under the name is swapped for a link to it afterwards.
      std::filesystem::rename(link, outside);
      std::filesystem::create_symlink(outside, link);
    }
    EXPECT_EQ(numbers_in(outside), std::vector<std::uint32_t>{number});
    EXPECT_EQ(marker_of(a_path_).value_or(TransactionMarkerData{}).control_file, c.control) << "as a reader sees it";
    expect_both(true);
  }
}

TEST_F(TransactionTest, AFifoInPlaceOfTheControlFileDoesNotBlockRecovery) {
  const std::string control = tmp_.file("ctl.tcf");
  set_control_file_name(control);
  stop_before_commit_point();
  std::filesystem::remove(control);
  ASSERT_EQ(::mkfifo(control.c_str(), 0600), 0);
  // Opening a fifo to read normally blocks until a writer appears. Recovery runs on another thread
  // so that a hang shows up as a timeout.
  auto recovered = std::async(std::launch::async, [&] { expect_both(true); });
  ASSERT_EQ(recovered.wait_for(20s), std::future_status::ready) << "recovery hangs on a fifo";
}

TEST(ControlFileNames, MarkersNameOnlyTheFilesOwnDirectory) {
  EXPECT_EQ(default_control_file_name("/data/T.BQT"), "/data/brisquet.tcf");
  EXPECT_EQ(default_control_file_name("T.BQT"), "brisquet.tcf");
  struct Case {
    const char* marker;
    const char* opened;  // empty: refused
  };
  // A marker with the default name maps to the table's own directory whatever its drive or letter
  // case. Other names need the full path of a file directly in /data: a matching prefix is not
  // enough, as the sub and .. cases show, and a relative name is refused.
  const std::vector<Case> cases{
      {"C:\\briSqueT.TCF", "/data/brisquet.tcf"},
      {"/data/own.tcf", "/data/own.tcf"},
      {"/other/own.tcf", ""},
      {"/data/sub/own.tcf", ""},
      {"/data/../etc/own.tcf", ""},
      {"/data/..", ""},
      {"/data/", ""},
      {"own.tcf", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    EXPECT_EQ(control_file_for_marker("/data/T.BQT", c.marker), c.opened);
  }
  // Directory and extension may differ in case, but X and x are different names.
  EXPECT_TRUE(same_control_file("/Data/X.TCF", "/data/X.tcf"));
  EXPECT_FALSE(same_control_file("/data/X.tcf", "/data/x.tcf")) << "base names compare exactly";
}

TEST(ControlFileSet, AHundredAndFirstControlFileIsRefused) {
  brenvik::testing::TempDir tmp;
  // The transaction keeps pointers to the files, so they live on the heap and stay put when the
  // vector grows.
  std::vector<std::unique_ptr<TableFile>> files;
  // Runs one past the limit. Each file has its own directory and so its own default control file;
  // indexes below kMaxControlFiles raise no fault, and the last one does.
  for (int i = 0; i <= static_cast<int>(kMaxControlFiles); ++i) {
    const std::string dir = tmp.file("d" + std::to_string(i));
    std::filesystem::create_directory(dir);
    files.push_back(std::make_unique<TableFile>());
    ASSERT_EQ(files.back()->open(dir + "/T.BQT", kCreateShared), 0);
    const auto status = fault_status([&] { add_to_transaction(*files.back()); });
    EXPECT_EQ(status, i < static_cast<int>(kMaxControlFiles) ? std::nullopt : std::optional<int>(status::kTooManyControlFiles));
  }
  // The set is full, but this file's control file is already counted, so adding it again raises
  // nothing and the size stays the same.
  add_to_transaction(*files.front());  // one already there
  EXPECT_EQ(control_file_set().size(), kMaxControlFiles);
  // No fixture here, so the test itself must empty the shared transaction, and do so while the
  // files still exist.
  rollback_transaction();
}

}  // namespace
}  // namespace brenvik::table
