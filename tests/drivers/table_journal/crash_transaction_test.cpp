// Crashes at every write and flush of a transaction across two files (their
// control file's writes included): both files open to their old content, or
// both to their new content, never one of each.

#include <gtest/gtest.h>

#include <random>

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table_journal/crash_edits.h"
#include "drivers/table_journal/crash_temp_folder.h"

namespace brenvik::table::crash {
namespace {

constexpr const char* kFirst = "A.BQT";
constexpr const char* kSecond = "B.BQT";
constexpr const char* kControl = "brisquet.tcf";

struct TransactionCase {
  const char* name;
  std::vector<Edit> first;
  std::vector<Edit> second;
};

void PrintTo(const TransactionCase& c, std::ostream* os) { *os << c.name; }

std::vector<Edit> removals(std::uint32_t first, std::uint32_t count) {
  std::vector<Edit> out;
  for (std::uint32_t r = first; r < first + count; ++r) out.push_back({Edit::Kind::remove, 7, r, 0, 0});
  return out;
}

std::vector<TransactionCase> transaction_cases() {
  return {
      {"a few inserts in each file", inserts(500, 3, 120), inserts(600, 2, 90)},
      {"one file splits pages while the other shrinks", inserts(700, 90, 350), removals(1, 25)},
  };
}

// Commits `first` to A and `second` to B as one transaction.
void commit_together(const std::string& folder, const std::vector<Edit>& first, const std::vector<Edit>& second) {
  TableFile a;
  TableFile b;
  ASSERT_EQ(a.open(folder + "/" + kFirst, kWriteShared), 0);
  ASSERT_EQ(b.open(folder + "/" + kSecond, kWriteShared), 0);
  add_to_transaction(a);
  add_to_transaction(b);
  for (auto [file, edits] : {std::pair{&a, &first}, std::pair{&b, &second}}) {
    ASSERT_EQ(file->leave_read_state(), 0);
    BTree tree(*file);
    apply_edits(tree, *edits);
    ASSERT_EQ(file->enter_read_state(), 0);  // in a transaction: the changes wait
  }
  ASSERT_EQ(commit_transaction(), 0);
  ASSERT_EQ(a.close(), 0);
  ASSERT_EQ(b.close(), 0);
}

class TransactionCrash : public ::testing::TestWithParam<TransactionCase> {};

// Commit rules (commit_phases.cpp): C1 to C4 and C7 (the transaction check).
TEST_P(TransactionCrash, BothFilesShowTheSameSide) {
  const TransactionCase& c = GetParam();
  TempFolder tmp;
  const std::string start_dir = tmp.fresh_sub("start");
  // Both files hold records and the marker of an earlier transaction, whose
  // control file exists and is no longer empty.
  change_file(start_dir + "/" + kFirst, [](BTree& tree, TableFile&) { apply_edits(tree, inserts(1, 40, 200)); });
  change_file(start_dir + "/" + kSecond, [](BTree& tree, TableFile&) { apply_edits(tree, inserts(1, 30, 150)); });
  ASSERT_NO_FATAL_FAILURE(commit_together(start_dir, inserts(100, 2, 50), inserts(100, 2, 50)));
  const std::vector<std::string> names{kFirst, kSecond, kControl};
  const FileImages start = read_images(start_dir, names);
  ASSERT_EQ(start.size(), names.size()) << "the control file was not made";
  std::map<std::string, FileStates> states;
  states[kFirst].before = read_entries(start_dir + "/" + kFirst);
  states[kSecond].before = read_entries(start_dir + "/" + kSecond);

  const std::string rec_dir = tmp.fresh_sub("rec");
  write_images(rec_dir, start);
  std::vector<IoOp> ops;
  {
    IoRecorder recorder(rec_dir);
    ASSERT_NO_FATAL_FAILURE(commit_together(rec_dir, c.first, c.second));
    ops = recorder.ops();
  }
  for (auto& [name, file_states] : states) {
    file_states.after = read_entries(rec_dir + "/" + name);
    // The marker changes with every transaction, so compare the records only.
    Entries records;
    for (const PageEntry& e : file_states.after) {
      if (classify_entry_key(e.key()).kind == EntryKind::record) records.push_back(e);
    }
    Entries old_records;
    for (const PageEntry& e : file_states.before) {
      if (classify_entry_key(e.key()).kind == EntryKind::record) old_records.push_back(e);
    }
    ASSERT_EQ(records, edited(old_records, name == kFirst ? c.first : c.second)) << name;
    ASSERT_EQ(checker_findings(rec_dir + "/" + name), "");
  }
  bool control_written = false;
  for (const IoOp& op : ops) control_written = control_written || (op.kind == IoOp::Kind::write && op.file == kControl);
  ASSERT_TRUE(control_written) << "the control file's writes were not seen";

  // Replaying everything recorded must give the files as they are: else the
  // recorder missed a change and the cuts below would not be crashes.
  ASSERT_EQ(materialise(start, ops, {ops.size(), 0, {}}), read_images(rec_dir, names));

  std::mt19937 rng(8081);
  const std::vector<CrashCut> cuts = crash_cuts(ops, rng, 2);
  const std::string cut_dir = tmp.fresh_sub("cut");
  int failures = 0;
  int shows_new = 0;
  for (const CrashCut& cut : cuts) {
    const CrashVerdict verdict = judge_crash(cut_dir, materialise(start, ops, cut), states, true);
    EXPECT_EQ(verdict.findings, "") << describe(cut, ops);
    if (!verdict.findings.empty() && ++failures == 5) {
      ADD_FAILURE() << "stopping after 5 failing cuts of " << cuts.size();
      break;
    }
    shows_new += verdict.new_content.count(kFirst) != 0 && verdict.new_content.at(kFirst) ? 1 : 0;
  }
  if (failures == 0) {
    EXPECT_GT(shows_new, 0);
    EXPECT_LT(shows_new, static_cast<int>(cuts.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Transactions, TransactionCrash, ::testing::ValuesIn(transaction_cases()),
                         [](const ::testing::TestParamInfo<TransactionCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace brenvik::table::crash
