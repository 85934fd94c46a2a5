/*
 * Checks a list that hands one shared open table file to several users. The tests open a file
 * through open_shared, look at the answer, the file pointer and the user count, and let go with
 * release; the last release commits, closes and drops the entry. The final test compares the
 * process-wide list with the lists that worker threads get.
 */
#include "drivers/table/journal/open_table_list.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "drivers/table/store/open_mode.h"
#include "drivers/table/table_file_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using testing_support::kCreateReadWrite;
using testing_support::kReadWrite;

class OpenTableFileListTest : public ::testing::Test {
 protected:
  // Leaves a closed table file on disk, so the tests open an existing one. A failed ASSERT here
  // keeps the test body from running.
  void SetUp() override {
    TableFile file;
    ASSERT_EQ(file.open(path_, kCreateReadWrite), 0);
    file.root_page();
    ASSERT_EQ(file.close(), 0);
  }

  // path_ is built from tmp_, so tmp_ must be declared first. list_ comes last and is therefore
  // destroyed while the directory still exists.
  brenvik::testing::TempDir tmp_;
  std::string path_ = tmp_.file("SHARED.BQT");
  OpenTableFileList list_;
};

TEST_F(OpenTableFileListTest, OneFileForTheSameNameInAnyCase) {
  auto first = list_.open_shared(path_, kReadWrite);
  ASSERT_EQ(first.answer, 0);
  std::string other_case = path_;
  // SHARED.BQT has ten characters, so just the file name changes case and the directory stays as
  // it is.
  other_case.replace(other_case.size() - 10, 10, "shared.bqt");
  auto second = list_.open_shared(other_case, kReadWrite);
  EXPECT_EQ(second.answer, 0);
  EXPECT_EQ(second.file, first.file);
  EXPECT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_.users(*first.file), 2);

  EXPECT_EQ(list_.release(*first.file), 0);
  EXPECT_EQ(list_.users(*first.file), 1);
  EXPECT_TRUE(first.file->physical().is_open()) << "the other user keeps it open";
  EXPECT_TRUE(first.file->read_state()) << "a release ends the access";
  EXPECT_EQ(list_.release(*first.file), 0);
  EXPECT_EQ(list_.size(), 0u);
}

TEST_F(OpenTableFileListTest, ALaterOpenMergesItsMode) {
  struct Case {
    const char* what;
    int first;
    int second;
    int merged;
  };
  namespace m = open_mode;
  // Merging keeps the wider access and the stricter sharing: read-only deny write joined by
  // read/write deny write gives read/write deny write.
  const std::vector<Case> cases{
      {"read-only after read/write deny none", m::kReadWrite | m::kDenyNone, m::kReadOnly | m::kDenyNone, m::kReadWrite | m::kDenyNone},
      {"a mode below 16 counts as deny none", m::kReadWrite | m::kDenyNone, m::kReadOnly, m::kReadWrite | m::kDenyNone},
      {"deny write after deny none", m::kReadOnly | m::kDenyNone, m::kReadOnly | m::kDenyWrite, m::kReadOnly | m::kDenyWrite},
      {"read/write after read-only deny write", m::kReadOnly | m::kDenyWrite, m::kReadWrite | m::kDenyWrite, m::kReadWrite | m::kDenyWrite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list for each row: nothing is released here, so a shared list would merge into the
    // mode of the row before.
    OpenTableFileList list;
    auto first = list.open_shared(path_, c.first);
    ASSERT_EQ(first.answer, 0);
    auto second = list.open_shared(path_, c.second);
    EXPECT_EQ(second.answer, 0);
    EXPECT_EQ(second.file->mode(), c.merged);
    EXPECT_EQ(second.file->shared_mode(), (c.merged & open_mode::kSharingMask) == open_mode::kDenyNone);
    EXPECT_EQ(second.file->deny_write_mode(), (c.merged & open_mode::kSharingMask) == open_mode::kDenyWrite);
    EXPECT_TRUE(second.file->physical().is_open());
  }
}

TEST_F(OpenTableFileListTest, AFailedOpenStaysListedUntilReleased) {
  const std::string missing = tmp_.file("MISSING.BQT");
  auto opened = list_.open_shared(missing, kReadWrite);
  EXPECT_EQ(opened.answer, 2);
  ASSERT_NE(opened.file, nullptr);
  EXPECT_FALSE(opened.file->usable());
  EXPECT_EQ(list_.size(), 1u);
  EXPECT_EQ(list_.release(*opened.file), 0);
  EXPECT_EQ(list_.size(), 0u);
}

TEST_F(OpenTableFileListTest, ReleasingTheLastUserCommitsAndCloses) {
  auto opened = list_.open_shared(path_, kReadWrite);
  ASSERT_EQ(opened.answer, 0);
  TableFile& file = *opened.file;
  PageTree& root = file.load_page(file.root_page());
  const PageEntry added = PageEntry::from_parts(record_key(1, 2), Bytes{4});
  root.insert(added);
  file.mark_dirty(root);
  // No explicit commit comes before this, so the entry read back below was written by the release.
  ASSERT_EQ(list_.release(file), 0);

  TableFile again;
  ASSERT_EQ(again.open(path_, kReadWrite), 0);
  EXPECT_EQ(testing_support::all_entries(again), (std::vector<PageEntry>{PageEntry{}, added}));
  EXPECT_EQ(testing_support::check_problems(path_), "");
}

TEST_F(OpenTableFileListTest, EachThreadHasItsOwnList) {
  auto& process = OpenTableFileList::process_list();
  auto in_process = process.open_shared(path_, kReadWrite);
  ASSERT_EQ(in_process.answer, 0);

  TableFile* seen[2] = {nullptr, nullptr};
  std::size_t sizes[2] = {0, 0};
  // Without the latch one thread could release its file before the other opens, and a reused
  // address would make two files look the same.
  std::latch both_open(2);
  auto worker = [&](int i) {
    OpenTableFileList& mine = OpenTableFileList::for_file(true);
    auto a = mine.open_shared(path_, kReadWrite);
    auto b = mine.open_shared(path_, kReadWrite);
    // Failures are passed out as null and checked after the joins, since an ASSERT in a worker
    // would end the lambda alone.
    seen[i] = a.answer == 0 && a.file == b.file ? a.file : nullptr;
    sizes[i] = mine.size();
    both_open.arrive_and_wait();  // both files are alive at once
    mine.release(*b.file);
    mine.release(*a.file);
  };
  std::thread one(worker, 0);
  std::thread two(worker, 1);
  one.join();
  two.join();
  ASSERT_NE(seen[0], nullptr);
  ASSERT_NE(seen[1], nullptr);
  EXPECT_NE(seen[0], seen[1]) << "the threads share nothing";
  EXPECT_NE(seen[0], in_process.file);
  EXPECT_EQ(sizes[0], 1u);
  EXPECT_EQ(sizes[1], 1u);
  EXPECT_EQ(OpenTableFileList::for_file(false).users(*in_process.file), 1) << "the process list is untouched";
  // The process list outlives this test, so its open file is dropped here.
  process.free_all();
  EXPECT_EQ(process.size(), 0u);
}

}  // namespace
}  // namespace brenvik::table
