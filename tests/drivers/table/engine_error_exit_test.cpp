/*
 * Checks how an engine status and a runtime message become an error report, how a recovery point
 * turns an engine fault into an answer, and that the last table file opened is remembered per
 * thread. That memory outlasts a test on the same thread, so the tests that note a file clear it
 * again before they end.
 */
#include "drivers/table/store/engine_error_exit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace brenvik::table {
namespace {

TEST(EngineErrorExit, TheReportTextDependsOnTheMessageAndTheThread) {
  struct Case {
    const char* what;
    std::string message;
    bool opened_before;
    std::string text;
  };
  const std::string long_message(300, 'm');
  const std::vector<Case> cases{
      {"no message, nothing opened", "", false, "Brisquet File Driver Error"},
      {"no message, a file opened before", "", true, "Possible data corruption in file"},
      {"the runtime's message wins", "Disk on fire", true, "Disk on fire"},
      {"a long message is cut to 219", long_message, false, std::string(219, 'm')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before noted, so that opened_before alone decides the fallback text.
    forget_table_files_opened();
    if (c.opened_before) note_table_file_opened("/data/USERS.BQT");
    const FileErrorReport report = file_error_report(1477, c.message);
    EXPECT_EQ(report.status, 1477);
    EXPECT_EQ(report.code, "1477");
    EXPECT_EQ(report.text, c.text);
  }
  forget_table_files_opened();
}

TEST(EngineErrorExit, WhatAThreadOpenedIsItsOwn) {
  note_table_file_opened("/data/USERS.BQT");
  std::string seen_elsewhere = "unset";
  std::thread other([&] { seen_elsewhere = last_table_file_opened(); });
  // The join comes before the read of seen_elsewhere, which would otherwise race with the write in
  // the thread.
  other.join();
  EXPECT_EQ(seen_elsewhere, "");
  EXPECT_EQ(last_table_file_opened(), "/data/USERS.BQT");
  forget_table_files_opened();
}

TEST(EngineErrorExit, TheRecoveryPointAnswersFileSystemErrorForAFault) {
  const EngineOutcome fine = run_at_recovery_point([] { return 5; });
  EXPECT_EQ(fine.answer, 5) << "an operation's own answer passes through";
  EXPECT_FALSE(fine.fault);

  // The callable never returns normally, so its int result type has to be written out; otherwise
  // it would be deduced as void.
  const EngineOutcome faulted = run_at_recovery_point([]() -> int { raise_engine_fault(1602, "bad page"); });
  EXPECT_EQ(faulted.answer, runtime::kFileSystemError);
  ASSERT_TRUE(faulted.fault);
  EXPECT_EQ(faulted.fault->status, 1602);

  EXPECT_THROW(run_at_recovery_point([]() -> int { throw std::logic_error("a bug"); }), std::logic_error)
      << "only engine faults are answered";
}

}  // namespace
}  // namespace brenvik::table
