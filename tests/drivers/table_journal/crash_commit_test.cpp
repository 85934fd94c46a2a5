// Crashes at every write and flush of a single file's commit: whatever part of
// the commit reached the disk, the file opens to exactly its old or its new
// content (commit rules C1 to C4, C6 and C7 of commit_phases.cpp), a reader
// changes nothing (C7), and a writer leaves it sound. Enciphered files (an
// owner) keep the same rules: the cuts fall between enciphered writes.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>

#include "drivers/table_journal/crash_edits.h"
#include "drivers/table_journal/crash_temp_folder.h"

namespace brenvik::table::crash {
namespace {

constexpr const char* kFile = "T.BQT";

struct CommitCase {
  const char* name;
  std::vector<Edit> base;    // committed before the crash (none: a 0-byte file)
  std::vector<Edit> change;  // the commit that crashes
  const char* owner = "";    // enciphered with this owner when not empty
};

std::vector<Edit> operator+(std::vector<Edit> a, const std::vector<Edit>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Edit> rework(std::uint32_t first, std::uint32_t count, std::size_t size) {
  std::vector<Edit> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t record = first + i * 3;
    out.push_back({i % 2 == 0 ? Edit::Kind::replace : Edit::Kind::remove, 7, record, size + i * 13, 1});
  }
  return out;
}

std::vector<CommitCase> commit_cases() {
  return {
      {"one insert into a one-page file", inserts(10, 12, 60), inserts(100, 1, 80)},
      {"one insert into an enciphered file", inserts(10, 12, 60), inserts(100, 1, 80), "Ow9er"},
      {"first commit of a new enciphered file", {}, inserts(1, 40, 120), "x"},
      {"growth and rework of an enciphered tree", inserts(1, 120, 180), rework(2, 30, 150) + inserts(500, 60, 400),
       "Ow9er"},
      {"first commit of a new file", {}, inserts(1, 40, 120)},
      {"replace and delete across a tree of several levels", inserts(1, 300, 180),
       rework(2, 40, 150) + inserts(1000, 10, 90)},
      {"growth that splits pages and changes their classes", inserts(1, 30, 100),
       inserts(31, 120, 400) + rework(1, 10, 2000)},
      {"shrinking to a few records frees pages", inserts(1, 200, 250),
       [] {
         std::vector<Edit> out;
         for (std::uint32_t r = 1; r <= 195; ++r) out.push_back({Edit::Kind::remove, 7, r, 0, 0});
         return out;
       }()},
  };
}

void PrintTo(const CommitCase& c, std::ostream* os) { *os << c.name; }

class CommitCrash : public ::testing::TestWithParam<CommitCase> {};

TEST_P(CommitCrash, EveryCutLeavesTheOldOrTheNewContent) {
  const CommitCase& c = GetParam();
  std::optional<ScopedOwner> owner;
  if (*c.owner != '\0') owner.emplace(c.owner);
  TempFolder tmp;
  const std::string start_dir = tmp.fresh_sub("start");
  Entries before;
  if (c.base.empty()) {
    write_images(start_dir, {{kFile, {}}});
  } else {
    change_file(start_dir + "/" + kFile, [&](BTree& tree, TableFile&) { apply_edits(tree, c.base); });
    before = read_entries(start_dir + "/" + kFile);
    ASSERT_EQ(before, edited({}, c.base));
  }
  const FileImages start = read_images(start_dir, {kFile});

  const std::string rec_dir = tmp.fresh_sub("rec");
  write_images(rec_dir, start);
  std::vector<IoOp> ops;
  {
    IoRecorder recorder(rec_dir);
    change_file(rec_dir + "/" + kFile, [&](BTree& tree, TableFile&) { apply_edits(tree, c.change); });
    ops = recorder.ops();
  }
  const Entries after = read_entries(rec_dir + "/" + kFile);
  ASSERT_EQ(after, edited(before, c.change)) << "the commit itself lost or changed entries";
  ASSERT_EQ(checker_findings(rec_dir + "/" + kFile), "");
  ASSERT_FALSE(ops.empty());

  // Replaying everything recorded must give the files as they are: else the
  // recorder missed a change and the cuts below would not be crashes.
  ASSERT_EQ(materialise(start, ops, {ops.size(), 0, {}}), read_images(rec_dir, {kFile}));

  std::mt19937 rng(4711);
  const std::vector<CrashCut> cuts = crash_cuts(ops, rng, 3);
  const std::string cut_dir = tmp.fresh_sub("cut");
  int failures = 0;
  int shows_new = 0;
  for (const CrashCut& cut : cuts) {
    const CrashVerdict verdict = judge_crash(cut_dir, materialise(start, ops, cut), {{kFile, {before, after}}}, false);
    EXPECT_EQ(verdict.findings, "") << describe(cut, ops);
    if (!verdict.findings.empty() && ++failures == 5) {
      ADD_FAILURE() << "stopping after 5 failing cuts of " << cuts.size();
      break;
    }
    shows_new += verdict.new_content.count(kFile) != 0 && verdict.new_content.at(kFile) ? 1 : 0;
  }
  // Both outcomes occur, or the cuts did not span the commit point.
  if (failures == 0) {
    EXPECT_GT(shows_new, 0);
    EXPECT_LT(shows_new, static_cast<int>(cuts.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Commits, CommitCrash, ::testing::ValuesIn(commit_cases()),
                         [](const ::testing::TestParamInfo<CommitCase>& info) {
                           std::string name;
                           for (const char* p = info.param.name; *p != '\0'; ++p) {
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace brenvik::table::crash
