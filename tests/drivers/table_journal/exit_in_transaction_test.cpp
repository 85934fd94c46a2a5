// A process that ends while one of its open table files is still inside a
// transaction (a commit that failed leaves it there) ends cleanly: the file
// is rolled back and closed, and nothing uses the transaction's bookkeeping
// after its end. The test runs itself again in a fresh process, so the order
// in which that process starts its statics is the program's own.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "drivers/table/journal/file_transaction.h"
#include "drivers/table/journal/open_table_list.h"
#include "drivers/table_journal/journal_fixture.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using namespace journal_testing;

constexpr const char* kChildFile = "BRENVIK_EXIT_IN_TRANSACTION_FILE";

TEST(ExitInTransaction, AFileLeftInATransactionIsRolledBackAndClosedAtExit) {
  if (const char* path = ::getenv(kChildFile)) {
    // The child: the file opens through the process list before anything
    // touches the transaction, joins one, gets changes, and the process ends.
    OpenTableFileList::Opened opened = OpenTableFileList::process_list().open_shared(path, kShared);
    if (opened.answer != 0) std::_Exit(3);
    add_to_transaction(*opened.file);
    put_records(*opened.file, 2, 30, 300, 9);
    std::exit(0);
  }
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("T4EC150.BQT");
  make_file(path, 40, 300);
  const Entries before = read_entries(path);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv(kChildFile, path.c_str(), 1);
    const std::string filter = "--gtest_filter=ExitInTransaction.AFileLeftInATransactionIsRolledBackAndClosedAtExit";
    char* const argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(filter.c_str()), nullptr};
    ::execv("/proc/self/exe", argv);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's exit was not clean (a sanitizer report ends it with 1)";
  EXPECT_EQ(read_entries(path), before) << "the transaction's changes are rolled back";
  EXPECT_FALSE(disk_header(path).journal_pending());
  EXPECT_EQ(check_problems(path), "");
}

}  // namespace
}  // namespace brenvik::table
