// Two stations on one table file, each a drvsh process: held records and
// table locks as the other station meets them.

#include <fstream>
#include <future>
#include <iterator>

#include <gtest/gtest.h>

#include "bqtcheck/check_table_file.h"
#include "support/drvsh_station.h"
#include "support/temp_dir.h"

namespace brenvik::table_driver::testing {
namespace {

using fakes::answer_code;
using fakes::DrvshStation;

class TwoStations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(first_.running());
    ASSERT_TRUE(second_.running());
    ASSERT_EQ(first_.ask("open shared.bqt"), "ok");
    ASSERT_EQ(first_.ask("add 1 Smith 10.00"), "ok");
    ASSERT_EQ(first_.ask("add 2 Jones 20.00"), "ok");
    ASSERT_EQ(second_.ask("open shared.bqt"), "ok");
  }
  brenvik::testing::TempDir dir_;
  DrvshStation first_{dir_.path()};
  DrvshStation second_{dir_.path()};
};

// Two stations that give one owner share its enciphered file as they share a
// plain one; a station with another owner is refused it.
TEST(TwoEncipheringStations, ShareTheFileThatAnotherOwnerCannotOpen) {
  brenvik::testing::TempDir dir;
  DrvshStation first(dir.path(), {"--owner", "Kl4ve"});
  DrvshStation second(dir.path(), {"--owner", "Kl4ve"});
  DrvshStation stranger(dir.path(), {"--owner", "kl4ve"});
  DrvshStation plain(dir.path());
  ASSERT_TRUE(first.running() && second.running() && stranger.running() && plain.running());
  ASSERT_EQ(first.ask("open secret.bqt"), "ok");
  ASSERT_EQ(first.ask("add 1 Lachapelle 10.00"), "ok");
  ASSERT_EQ(second.ask("open secret.bqt"), "ok");
  ASSERT_EQ(second.ask("add 2 Dufresne 20.00"), "ok");
  ASSERT_EQ(first.ask("hold 2 0"), "ok 2 Dufresne 20.00");
  EXPECT_EQ(answer_code(second.ask("hold 2 0")), 43);
  ASSERT_EQ(first.ask("release"), "ok");
  EXPECT_EQ(answer_code(stranger.ask("open secret.bqt")), 36);
  EXPECT_EQ(answer_code(plain.ask("open secret.bqt")), 36);
  EXPECT_EQ(second.ask("records"), "ok 2");
  ASSERT_EQ(first.ask("close"), "ok");
  ASSERT_EQ(second.ask("close"), "ok");
  std::ifstream in(dir.file("secret.bqt"), std::ios::binary);
  const std::string raw{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(raw.find("Lachapelle"), std::string::npos);
  bqtcheck::CheckOptions options;
  options.owner = "Kl4ve";
  EXPECT_TRUE(bqtcheck::check_table_file(dir.file("secret.bqt"), options).empty());
}

TEST_F(TwoStations, AHeldRecordIsRefusedToTheOtherStation) {
  ASSERT_EQ(first_.ask("hold 1"), "ok 1 Smith 10.00");
  struct Case {
    const char* command;
    int code;
  };
  const std::vector<Case> cases = {
      {"hold 1 0", 43},           // a held read gives up at once
      {"put 1 Other 11.00", 5},   // PUT cannot lock the record
      {"delete 1", 33},           // nor can DELETE
      {"get 1", 0},               // a plain read is not refused
      {"hold 2 0", 0},            // another record is free
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(answer_code(second_.ask(c.command)), c.code);
  }
  // Nothing the second station tried changed the record.
  EXPECT_EQ(second_.ask("get 1"), "ok 1 Smith 10.00");
  // Released, it is the second station's to change.
  ASSERT_EQ(first_.ask("release"), "ok");
  EXPECT_EQ(second_.ask("release"), "ok");
  EXPECT_EQ(second_.ask("put 1 Other 11.00"), "ok");
  EXPECT_EQ(first_.ask("get 1"), "ok 1 Other 11.00");
}

// A station whose write waits for the file (another station's transaction
// holds it) does not hold the record meanwhile: the transaction can delete
// that record and commit, and the waiting write then finds it gone. Were the
// record locked before the file, the delete would meet a lock that nobody
// releases until the transaction gives up.
TEST_F(TwoStations, AWriteWaitingForTheFileHoldsNoRecordTheTransactionNeeds) {
  ASSERT_EQ(first_.ask("logout"), "ok");
  ASSERT_EQ(first_.ask("put 2 Jones 21.00"), "ok");  // the file's write access stays with the transaction
  DrvshStation* second = &second_;
  auto waiting = std::async(std::launch::async, [second] { return second->ask("put 1 Other 11.00"); });
  // Long enough for the second station to be waiting; the outcome below
  // does not depend on it.
  ASSERT_EQ(first_.ask("sleep 300"), "ok");
  EXPECT_EQ(first_.ask("delete 1"), "ok");
  ASSERT_EQ(first_.ask("commit"), "ok");
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(15)), std::future_status::ready);
  EXPECT_EQ(answer_code(waiting.get()), 33) << "the waiting write found its record gone";
  EXPECT_EQ(second_.ask("records"), "ok 1");
  EXPECT_EQ(second_.ask("get 2"), "ok 2 Jones 21.00");
}

TEST_F(TwoStations, ALockedFileMakesTheTimedLockOfTheOtherAnswer32) {
  ASSERT_EQ(first_.ask("lock"), "ok");
  EXPECT_EQ(answer_code(second_.ask("lock 1")), 32);
  ASSERT_EQ(first_.ask("unlock"), "ok");
  EXPECT_EQ(second_.ask("lock 1"), "ok");
  EXPECT_EQ(answer_code(first_.ask("lock 0")), 32);
}

TEST_F(TwoStations, AWaitingHoldGetsTheRecordOnceItIsReleased) {
  ASSERT_EQ(first_.ask("hold 2"), "ok 2 Jones 20.00");
  // The second station waits for it (up to 30 seconds) ...
  DrvshStation* second = &second_;
  auto waiting = std::async(std::launch::async, [second] { return second->ask("hold 2 30"); });
  // ... until the first lets the record go.
  ASSERT_EQ(first_.ask("sleep 50"), "ok");
  ASSERT_EQ(first_.ask("release"), "ok");
  ASSERT_EQ(waiting.wait_for(std::chrono::seconds(25)), std::future_status::ready);
  EXPECT_EQ(waiting.get(), "ok 2 Jones 20.00");
}

}  // namespace
}  // namespace brenvik::table_driver::testing
