// OpenReportFile's recovery policy on real table files: a file held by
// another station, a missing file, one already open on the thread, keys to
// rebuild, and the program's end after a failure.

#include "framework/program_end.h"
#include "framework/report_file.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "support/dictionary_fixture.h"
#include "support/drvsh_station.h"

namespace brenvik::framework {
namespace {

using dictionary::RecordType;
using runtime::FileOperation;

// Opens the real USERS table in a temporary folder while a tap records each file operation, so
// tests can check both the outcome and the steps taken to reach it.
class ReportFile : public dictionary::testing::DictionaryTest {
 protected:
  runtime::FileControlBlock& users() { return d().instance(RecordType::Users).control_block(); }
  void name_users() { d().instance(RecordType::Users).set_file_name(work.file("USERS")); }
  // The text the program would end with, or "" when the open returned.
  std::string open_users(bool create_allowed = true) {
    try {
      OpenReportFile(users(), create_allowed, false, 0x22, true);
    } catch (const ProgramEnd& end) {
      return end.text();
    }
    return "";
  }
  // Keeps just the opens, with their error codes, and the sends, with their text, in the order
  // made. Other operations would make the expected lists depend on details these tests don't
  // cover.
  std::vector<std::string> opens_and_sends() {
    std::vector<std::string> seen;
    for (const fakes::TappedCall& c : tap().calls()) {
      if (c.operation == FileOperation::Open) seen.push_back("OPEN " + std::to_string(c.error));
      if (c.operation == FileOperation::Send) seen.push_back("SEND " + c.sent);
    }
    return seen;
  }
};

TEST_F(ReportFile, MissingFileIsCreatedAndOpenedShared) {
  name_users();
  EXPECT_EQ(open_users(), "");
  EXPECT_TRUE(std::filesystem::exists(work.file("USERS.BQT")));
  EXPECT_EQ(runtime::file_records(users()), 0);
  EXPECT_TRUE(shown().empty());
  // Opened read/write deny none whatever mode was asked for.
  EXPECT_EQ(tap().calls(FileOperation::Open).front().slot0, 0x42);
  runtime::file_close(users());
}

TEST_F(ReportFile, MissingFileThatMustExistEndsTheProgram) {
  name_users();
  EXPECT_EQ(open_users(false), "File Creation Error!");
  ASSERT_EQ(shown().size(), 1u);
  // rfind with position 0 is a prefix test; the rest of the message is left unchecked.
  EXPECT_EQ(shown()[0].rfind("File Creation Error|Error: (File Not Found (2)) creating ", 0), 0u) << shown()[0];
  EXPECT_FALSE(std::filesystem::exists(work.file("USERS.BQT")));
}

TEST_F(ReportFile, AFileAlreadyOpenOnTheThreadCountsAsOpened) {
  name_users();
  ASSERT_EQ(open_users(), "");
  // Clears the record of the first open, so the list below shows the second one alone. It fails
  // with error 52, yet counts as success: no message and no end of the program.
  tap().reset();
  EXPECT_EQ(open_users(), "");
  EXPECT_EQ(opens_and_sends(), std::vector<std::string>{"OPEN 52"});
  EXPECT_TRUE(shown().empty());
  runtime::file_close(users());
}

TEST_F(ReportFile, AFileHeldByAnotherStationIsTriedTwiceThenTheProgramEnds) {
  name_users();
  ASSERT_EQ(open_users(), "");
  // The first open created the file. It is closed here so that the other station can take hold of
  // it.
  runtime::file_close(users());
  fakes::DrvshStation station(work.path());
  ASSERT_EQ(station.ask("open USERS.BQT\\!HOLDER 12").value_or(""), "ok");
  tap().reset();
  messages.clear();
  EXPECT_EQ(open_users(), "Disk Error");
  // After the first refusal a recovery request is sent and the open is tried once more. The second
  // refusal ends the program, with one message for both attempts.
  EXPECT_EQ(opens_and_sends(), (std::vector<std::string>{"OPEN 5", "SEND Recover=10", "OPEN 5"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0], "File Access Error|File (" + work.file("USERS") +
                            ") could not be opened.  Error: Access Denied (5).");
}

TEST_F(ReportFile, KeysToRebuildAreRebuiltWhenTheUserSaysYesAndEndTheProgramOnNo) {
  name_users();
  ASSERT_EQ(open_users(), "");
  runtime::file_close(users());
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    // This handler replaces the fixture's, so it must note each request itself for shown() to see
    // it.
    framework::error_reporter().SetMessageBox([this, yes](runtime::MessageBoxRequest request) {
      messages.note(request);
      return yes ? runtime::kButtonYes : runtime::kButtonNo;
    });
    tap().reset();
    messages.clear();
    // The error is planned in the tap, so the key files on disk need not be damaged.
    tap().plan({FileOperation::Open, "USERS", 0, runtime::kKeyFileMustBeRebuilt});
    const std::string ended = open_users();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0], "Invalid Key|" + work.file("USERS") + " key file is invalid.  Do you want to rebuild the key?");
    if (yes) {
      EXPECT_EQ(ended, "");
      EXPECT_EQ(tap().calls(FileOperation::BuildFile).size(), 1u);
      // The next round must start with the file closed, or its open would meet a file already open
      // on the thread.
      runtime::file_close(users());
    } else {
      EXPECT_EQ(ended, "Invalid Key!");
      EXPECT_TRUE(tap().calls(FileOperation::BuildFile).empty());
    }
  }
}

}  // namespace
}  // namespace brenvik::framework
