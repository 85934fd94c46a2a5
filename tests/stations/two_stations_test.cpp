// Two stations of one office on one data folder, each a brvscript process:
// what one of them writes while the other has a form open.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "drivers/table/journal/lock_regions.h"
#include "platform/file_port.h"
#include "stations/office_state.h"
#include "support/brvscript_station.h"
#include "support/station_scripts.h"
#include "support/temp_dir.h"

namespace brenvik::testing {
namespace {

// Both stations of a test get the same work folder and settings folder, so whatever one stores the
// other meets. The results are then read from the table files by read_office, not asked of a
// station that took part.
class TwoStations : public ::testing::Test {
 protected:
  // read_office is given the folder with its closing slash, which the path of a TempDir lacks.
  std::string folder() const { return work.path() + "/"; }
  TempDir work, sysdir;
};

TEST_F(TwoStations, ARecipientWhosePayerWasDeletedMeanwhileIsRefusedAndNotStored) {
  BrvscriptStation a(work.path(), sysdir.path());
  ASSERT_TRUE(a.running());
  ASSERT_TRUE(a.ask(kOperatorAndPayer).ok);
  // The form has to be open before the payer goes: the refusal under test comes at OK, for a payer
  // that was still there when the entry began.
  const StationReply form = a.ask(kNewRecipient);
  ASSERT_TRUE(form.ok) << form.last();
  ASSERT_EQ(form.window, "Adding an Employee");

  {
    // The other station deletes the payer, and its employees with it.
    BrvscriptStation b(work.path(), sysdir.path());
    // The answer is given ahead of the press that brings up the confirmation. The rows asked for
    // afterwards show what the browse still holds.
    const StationReply deleted = b.ask("menu Browse/Payers\nrow 1\nanswer Yes\npress Delete\nrows\npress Close\n");
    ASSERT_TRUE(deleted.ok);
    EXPECT_FALSE(deleted.printed("Acme Widgets"));
    EXPECT_TRUE(b.quit());
  }

  // A refusal is a message line, not an "error:" line, so the reply is still ok and the refusal
  // has to be looked for in its text.
  const StationReply ok = a.ask("press OK\n");
  ASSERT_TRUE(ok.ok);
  EXPECT_TRUE(ok.printed("message \"Payer Not on File\" \"The payer of this employee is no longer on file"));
  EXPECT_EQ(ok.window, "Adding an Employee") << "the form stays open";
  ASSERT_TRUE(a.ask("press Cancel\npress Close\n").ok);
  EXPECT_TRUE(a.quit());

  const OfficeState office = read_office(folder());
  EXPECT_TRUE(office.payers.empty());
  // front() is reached only when the expectation fails, that is when the list has an entry.
  EXPECT_TRUE(office.employees.empty()) << "stored under payer " << office.employees.front().payer;
}

// The form is opened while the payer has no recipients, then the other station adds one and the
// stored count goes from 0 to 1. A save that wrote back the whole record as the form first read it
// would put the 0 back.
TEST_F(TwoStations, APayerFormOpenMeanwhileKeepsTheCountsTheOtherStationStored) {
  BrvscriptStation a(work.path(), sysdir.path());
  ASSERT_TRUE(a.ask(kOperatorAndPayer).ok);
  const StationReply form = a.ask("menu Browse/Payers\npress Change\nset PYR:SLIPCITY Victoria\n");
  ASSERT_TRUE(form.ok);
  ASSERT_EQ(form.window, "Changing Payer Data");

  {
    BrvscriptStation b(work.path(), sysdir.path());
    const StationReply added =
        b.ask(std::string("menu Browse/Payers\npress Select\n") + kNewRecipient + "press OK\npress Close\n");
    ASSERT_TRUE(added.ok);
    EXPECT_TRUE(b.quit());
  }
  // Shows that the 1 was on file before the form is saved, so the final count tests the save and
  // not the adding.
  ASSERT_EQ(read_office(folder()).payers.begin()->second.on_file, 1);

  const StationReply ok = a.ask("press OK\npress Close\n");
  ASSERT_TRUE(ok.ok);
  EXPECT_TRUE(a.quit());

  const OfficeState office = read_office(folder());
  ASSERT_EQ(office.payers.size(), 1u);
  const OfficePayer& payer = office.payers.begin()->second;
  EXPECT_EQ(payer.on_file, 1) << "the form's write took the stored count";
  EXPECT_EQ(payer.slips, 1);
  EXPECT_EQ(payer.city, "Victoria") << "the form's own change went in all the same";
  EXPECT_EQ(office.employees.size(), 1u);
}

// Another station's hold on a record, as the table driver takes one: the
// record's lock byte in the data file, held from this process.
class RecordHold {
 public:
  // open and lock answer an error, so a true result means failure, and held_ stays false if either
  // fails. The lock is tried once without waiting, so a record already locked shows in held() and
  // does not stall the test.
  RecordHold(const std::string& file, std::int32_t record) {
    if (port_.open(file, platform::FileAccess::kReadWrite, platform::FileDisposition::kOpenExisting)) return;
    range_ = table::lock_range(table::LockKind::kWriterByte, static_cast<std::uint32_t>(record), 0);
    held_ = !port_.lock(range_.offset, range_.length, platform::LockMode::kExclusive, platform::LockWait::kTry);
  }
  bool held() const { return held_; }
  // May be called again: once let go, held_ is false and nothing is unlocked twice.
  void release() {
    if (held_) (void)port_.unlock(range_.offset, range_.length);
    held_ = false;
  }

 private:
  platform::FilePort port_;
  table::LockRange range_;
  bool held_ = false;
};

// A payer's delete (with its recipients, one transaction) that meets a
// recipient another station holds waits for it a few seconds: a hold let go
// meanwhile costs nothing, one kept is refused with a message that says the
// record is held, and nothing is deleted.
TEST_F(TwoStations, APayerDeleteWaitsForARecipientHeldElsewhere) {
  struct Case {
    const char* name;
    std::chrono::milliseconds release_after;  // 0: kept
    bool deleted;
  };
  // 600 ms falls within the delete's wait. With 0 the hold is kept until the reply has come, so it
  // outlasts that wait.
  for (const Case& c : {Case{"let go", std::chrono::milliseconds(600), true},
                        Case{"kept", std::chrono::milliseconds(0), false}}) {
    SCOPED_TRACE(c.name);
    // These hide the fixture's folders, so the second case does not start with what the first
    // left.
    TempDir work, sysdir;
    BrvscriptStation b(work.path(), sysdir.path());
    ASSERT_TRUE(b.ask(kOperatorAndPayer).ok);
    // Two recipients, one held and one free: in the kept case both must still be there, which a
    // delete that stopped halfway would not leave.
    for (const char* surname : {"Tremblay", "Gagnon"}) {
      const StationReply added = b.ask(std::string("menu Browse/T4E Employees\npress Insert\nset EMP:SURNAME_1 ") +
                                       surname + "\ntab T4E\nset EMP:T4E_15_REGULARBENEFITS 10.00\npress OK\npress Close\n");
      ASSERT_TRUE(added.ok) << added.last();
    }
    const OfficeState before = read_office(work.path() + "/");
    ASSERT_EQ(before.employees.size(), 2u);

    RecordHold hold(work.file("T4EC150.BQT"), before.employees.back().record);
    // Without this check the "let go" case could pass with no hold in the delete's way.
    ASSERT_TRUE(hold.held());
    // Sent without waiting for the answer, as ask would: the hold has to be let go from here while
    // the station is still busy with the delete.
    b.send("menu Browse/Payers\nrow 1\nanswer Yes\npress Delete\nrows\npress Close\n");
    if (c.release_after.count() > 0) {
      std::this_thread::sleep_for(c.release_after);
      hold.release();
    }
    const StationReply deleted = b.reply();
    // For the kept case; after a timed release it does nothing.
    hold.release();
    ASSERT_TRUE(deleted.ok) << deleted.last();
    const OfficeState after = read_office(work.path() + "/");
    if (c.deleted) {
      EXPECT_FALSE(deleted.printed("message \"Record was not deleted\"")) << deleted.last();
      EXPECT_TRUE(after.payers.empty());
      EXPECT_TRUE(after.employees.empty());
    } else {
      EXPECT_TRUE(deleted.printed("message \"Record was not deleted\" \"An error (Record Is Already Held (43))"))
          << deleted.last();
      EXPECT_TRUE(deleted.printed("T4EC150.BQT file.")) << "the message names the recipients' file";
      EXPECT_EQ(after.payers.size(), 1u) << "the delete was rolled back whole";
      EXPECT_EQ(after.employees.size(), 2u);
    }
    EXPECT_TRUE(b.quit());
  }
}

TEST_F(TwoStations, TwoFirstEntriesOfTheTransmitterLeaveOneRecordTheLastSaved) {
  BrvscriptStation a(work.path(), sysdir.path());
  BrvscriptStation b(work.path(), sysdir.path());
  // Both forms are opened before either is saved, so each station finds no transmitter and starts
  // an entry of its own, as the window titles confirm.
  for (BrvscriptStation* station : {&a, &b}) {
    const StationReply form = station->ask("menu Internet/Transmitter\n");
    ASSERT_TRUE(form.ok);
    ASSERT_EQ(form.window, "Adding the Transmitter");
  }
  ASSERT_TRUE(a.ask("set TRA:NAME01 First Station\npress OK\n").ok);
  ASSERT_TRUE(b.ask("set TRA:NAME01 Second Station\npress OK\n").ok);
  // Asked of the station that saved first, so the name it shows must come from the other's save
  // and not from its own entry.
  const StationReply again = a.ask("menu Internet/Transmitter\nshow TRA:NAME01\npress Cancel\n");
  EXPECT_TRUE(again.printed("TRA:NAME01=Second Station")) << again.last();
  EXPECT_TRUE(a.quit());
  EXPECT_TRUE(b.quit());
  // The window shows one name only, so a second record would be seen just by counting them in the
  // file.
  EXPECT_EQ(read_office(folder()).transmitters, 1) << "a second transmitter was left";
}

}  // namespace
}  // namespace brenvik::testing
