// BRISQUET on real table files of the Employee record type: the state
// rules as the driver meets them, open modes, positions, saved states,
// damage, and the whole-file operations.

#include <cstring>
#include <filesystem>
#include <fstream>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/file_state.h"
#include "runtime/file_transaction.h"
#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

namespace fs = drivers::file_state;
using dictionary::RecordType;

// Employee offsets used here.
constexpr std::size_t kPayer = 0;
constexpr std::size_t kAutoInc = 4;
constexpr std::size_t kName01 = 65;

class EmployeeFile : public TableDriverTest {
 protected:
  void SetUp() override {
    TableDriverTest::SetUp();
    emp_ = employee("EMP");
    runtime::file_create(fcb());
    ASSERT_EQ(error_code(), 0);
  }
  void TearDown() override {
    emp_.reset();
    expect_sound_table_files();
  }

  runtime::FileControlBlock& fcb() { return emp_->fcb(); }
  std::span<std::uint8_t> record() { return emp_->instance().record(); }
  drivers::DrvFCB& block() { return *static_cast<drivers::DrvFCB*>(fcb().driver_block); }

  void fill(std::int32_t payer, std::int32_t id, std::string_view name) {
    emp_->instance().clear_record();
    std::memcpy(record().data() + kPayer, &payer, 4);
    std::memcpy(record().data() + kAutoInc, &id, 4);
    std::memcpy(record().data() + kName01, name.data(), name.size());
  }
  std::int32_t id() const {
    std::int32_t v;
    std::memcpy(&v, emp_->instance().record().data() + kAutoInc, 4);
    return v;
  }
  void add(std::int32_t payer, std::int32_t id, std::string_view name) {
    fill(payer, id, name);
    runtime::file_add(fcb());
    ASSERT_EQ(error_code(), 0) << "adding " << id;
  }
  // KEYNAME (payer, NAME_01, id), KEYUSER, KEYAUTOINC (id), KEYPAYER.
  runtime::KeyDescriptor& by_name() { return emp_->key(0); }
  runtime::KeyDescriptor& by_id() { return emp_->key(2); }

  std::unique_ptr<DriverFile> emp_;
};

TEST_F(EmployeeFile, NextAfterOpenWithoutSetAnswers33) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  ASSERT_EQ(error_code(), 0);
  add(1, 1, "A");
  clear_error();
  runtime::file_close(fcb());
  runtime::file_open(fcb(), kReadWriteDenyNone);
  runtime::file_next(fcb());
  EXPECT_EQ(error_code(), runtime::kRecordNotAvailable);
}

TEST_F(EmployeeFile, AddAfterReadOnlyOpenAnswers5AndStoresNothing) {
  runtime::file_open(fcb(), kReadOnlyDenyNone);
  ASSERT_EQ(error_code(), 0);
  fill(1, 1, "A");
  runtime::file_add(fcb());
  EXPECT_EQ(error_code(), runtime::kAccessDenied);
  clear_error();
  EXPECT_EQ(runtime::file_records(fcb()), 0);
}

TEST_F(EmployeeFile, WriteOnlyOpenAnswers5AndLeavesTheFileClosed) {
  runtime::file_open(fcb(), kWriteOnlyDenyWrite);
  EXPECT_EQ(error_code(), runtime::kAccessDenied);
  EXPECT_EQ(block().state & fs::kOpen, 0u);
}

TEST_F(EmployeeFile, OpenModesSetWriteAccessAndExclusive) {
  struct Case {
    std::int32_t mode;
    bool write;
    bool exclusive;
    bool exclusive_after_unlock;
  };
  const std::vector<Case> cases = {
      {kReadWriteDenyNone, true, false, false},
      {kReadWriteDenyAll, true, true, true},
      {kReadOnlyDenyNone, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    runtime::file_open(fcb(), c.mode);
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ((block().state & fs::kWriteAccess) != 0, c.write);
    EXPECT_EQ((block().state & fs::kExclusive) != 0, c.exclusive);
    runtime::file_lock(fcb());
    ASSERT_EQ(error_code(), 0);
    runtime::file_unlock(fcb());
    EXPECT_EQ((block().state & fs::kExclusive) != 0, c.exclusive_after_unlock);
    runtime::file_close(fcb());
    clear_error();
  }
}

TEST_F(EmployeeFile, SecondLogoutAnswers56) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  std::array<runtime::FileControlBlock*, 1> files{&fcb()};
  ASSERT_EQ(runtime::logout(0, files), 0);
  // The driver's own rule, whatever the runtime checks before it.
  call(fcb(), 22);
  EXPECT_EQ(error_code(), runtime::kLogoutAlreadyActive);
  EXPECT_EQ(runtime::logout(0, files), runtime::kLogoutAlreadyActive);
  EXPECT_EQ(runtime::rollback(), 0);
}

TEST_F(EmployeeFile, PositionStringsAreTheRecordNumberAndTheKeyValue) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  add(7, 42, "Name");
  runtime::file_get_key(fcb(), by_id());
  ASSERT_EQ(error_code(), 0);
  const std::string by_name_position = runtime::file_position_key(fcb(), by_name());
  EXPECT_EQ(by_name_position.size(), 57u);  // record number, payer, NAME_01 (45), id
  EXPECT_EQ(runtime::file_position(fcb()).size(), 4u);
  EXPECT_EQ(runtime::file_position_key(fcb(), by_id()).size(), 8u);
  // The record number leads, big-endian.
  const std::int32_t pointer = runtime::file_pointer(fcb());
  EXPECT_EQ(static_cast<std::uint8_t>(by_name_position[3]), static_cast<std::uint8_t>(pointer & 0xFF));
  // REGET by the position finds the record again.
  fill(0, 0, "");
  runtime::file_reget_key(fcb(), by_name(), by_name_position);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(id(), 42);
}

TEST_F(EmployeeFile, ResetToAPositionResumesAfterIt) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (int i = 1; i <= 5; ++i) add(1, i, "N" + std::to_string(i));
  runtime::file_set_key(fcb(), by_id());
  runtime::file_next(fcb());
  runtime::file_next(fcb());
  ASSERT_EQ(id(), 2);
  const std::string position = runtime::file_position_key(fcb(), by_id());
  runtime::file_next(fcb());
  runtime::file_reset_key(fcb(), by_id(), position);
  runtime::file_next(fcb());
  EXPECT_EQ(id(), 2);
  runtime::file_next(fcb());
  EXPECT_EQ(id(), 3);
  // SETfileptr with 0 starts at the first record.
  runtime::file_set_pointer(fcb(), 0);
  runtime::file_next(fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(id(), 1);
}

// GETSTATE after a NEXT, two more NEXTs, RESTORESTATE: the walk stands on
// the saved record again; when it was deleted meanwhile the restore answers
// 35 and stands on the record that followed it.
TEST_F(EmployeeFile, RestoredStateStandsOnTheSavedRecordOrTheOneAfterIt) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (int i = 1; i <= 5; ++i) add(1, i, "N" + std::to_string(i));
  struct Case {
    bool delete_saved;
    int restore_answer;
    std::int32_t next;
  };
  for (const Case c : {Case{false, 0, 3}, Case{true, runtime::kRecordNotFound, 4}}) {
    SCOPED_TRACE(c.delete_saved);
    runtime::file_set_key(fcb(), by_id());
    runtime::file_next(fcb());
    runtime::file_next(fcb());  // 2
    const std::int32_t handle = call(fcb(), 98, {0});
    ASSERT_NE(handle, 0);
    runtime::file_next(fcb());
    runtime::file_next(fcb());  // 4
    if (c.delete_saved) {
      fill(1, 2, "");
      runtime::file_get_key(fcb(), by_id());
      runtime::file_delete(fcb());
      ASSERT_EQ(error_code(), 0);
    }
    call(fcb(), 99, {handle, 0});
    EXPECT_EQ(error_code(), c.restore_answer);
    clear_error();
    runtime::file_next(fcb());
    EXPECT_EQ(error_code(), 0);
    EXPECT_EQ(id(), c.next);
    call(fcb(), 102, {handle});
  }
}

// The entry's re-synchronisation: with a resume position left by a
// restore, NEXT returns the record after it, or the first after its place
// when it is gone.
TEST_F(EmployeeFile, ResumePositionMakesNextReturnTheRecordAfterIt) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (int i = 1; i <= 5; ++i) add(1, i, "N" + std::to_string(i));
  runtime::file_set_key(fcb(), by_id());
  runtime::file_next(fcb());
  runtime::file_next(fcb());  // 2
  const std::string saved = runtime::file_position_key(fcb(), by_id());
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone);
    if (gone) {
      fill(1, 2, "");
      runtime::file_get_key(fcb(), by_id());
      runtime::file_delete(fcb());
      ASSERT_EQ(error_code(), 0);
    }
    runtime::file_set_key(fcb(), by_id());  // anywhere else: the resume must win
    block().order_key = &block().keys[2];
    block().resume_position = saved;
    runtime::file_next(fcb());
    EXPECT_EQ(error_code(), 0);
    EXPECT_EQ(id(), 3);
    EXPECT_TRUE(block().resume_position.empty());
  }
}

TEST_F(EmployeeFile, DuplicateKeyFailsTheAddAndNamesTheKey) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  add(1, 1, "A");
  fill(1, 1, "B");
  runtime::file_add(fcb());
  EXPECT_EQ(error_code(), runtime::kCreatesDuplicateKey);
  clear_error();
  // KEYUSER (payer, USER_ID, id) is the first unique key the record repeats.
  EXPECT_EQ(runtime::file_get_property(fcb(), "29529"), "2");
  EXPECT_EQ(runtime::file_records(fcb()), 1);
  EXPECT_EQ(runtime::file_records_key(fcb(), by_name()), 1);
}

TEST_F(EmployeeFile, TableSizeIsAnsweredOnlyWhileOpen) {
  runtime::file_get_property(fcb(), "29511");
  EXPECT_EQ(error_code(), runtime::kFileNotOpen);
  clear_error();
  runtime::file_open(fcb(), kReadWriteDenyNone);
  EXPECT_EQ(runtime::file_get_property(fcb(), "29511"), std::to_string(std::filesystem::file_size(file("EMP.BQT"))));
}

TEST_F(EmployeeFile, DamagedFileRefusesAllButTheFewUntilTheDamageEnds) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (int i = 1; i <= 3; ++i) add(1, i, "N");
  runtime::file_close(fcb());
  ASSERT_EQ(error_code(), 0);
  // Garbage over the first block after the header: the next access faults.
  damaged_on_purpose(file("EMP.BQT"));
  {
    std::fstream f(file("EMP.BQT"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(512);
    const std::string garbage(256, '\x5A');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  struct Case {
    const char* how;
    void (*end_damage)(runtime::FileControlBlock&);
  };
  const std::vector<Case> cases = {
      {"SET_PROPERTY 1", [](runtime::FileControlBlock& f) { runtime::file_set_property(f, "1", ""); }},
      {"CLOSE", [](runtime::FileControlBlock& f) { runtime::file_close(f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    clear_error();
    runtime::file_open(fcb(), kReadWriteDenyNone);
    ASSERT_EQ(error_code(), runtime::kFileSystemError);
    const std::string engine_code = runtime::current_thread_context().errors().file_error_code();
    EXPECT_FALSE(engine_code.empty());
    clear_error();
    runtime::file_records(fcb());
    EXPECT_EQ(error_code(), runtime::kFileSystemError);
    EXPECT_EQ(runtime::current_thread_context().errors().file_error_code(), engine_code);
    clear_error();
    EXPECT_EQ(runtime::file_name(fcb()), file("EMP"));  // NAME goes on
    EXPECT_EQ(error_code(), 0);
    c.end_damage(fcb());
    EXPECT_EQ(error_code(), 0);
    // The next operation reaches the state rules again.
    runtime::file_records(fcb());
    EXPECT_EQ(error_code(), runtime::kFileNotOpen);
  }
}

TEST_F(EmployeeFile, RemoveOfAFileAnotherOpenerHoldsAnswers5) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  add(1, 1, "A");
  auto other = employee("EMP");
  runtime::file_remove(other->fcb());
  EXPECT_EQ(error_code(), runtime::kAccessDenied);
  clear_error();
  runtime::file_rename(other->fcb(), file("MOVED"));
  EXPECT_EQ(error_code(), runtime::kAccessDenied);
  clear_error();
  EXPECT_TRUE(std::filesystem::exists(file("EMP.BQT")));
  EXPECT_EQ(runtime::file_records(fcb()), 1);
  // Once closed it goes.
  runtime::file_close(fcb());
  runtime::file_remove(other->fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_FALSE(std::filesystem::exists(file("EMP.BQT")));
}

// CREATE, and an open that creates (0x100) or creates always (0x300), would
// replace the table or cut the file under an opener already told its records
// were saved; while another opener holds the file they answer 5 and change
// nothing, and once it is let go CREATE replaces the table again.
TEST_F(EmployeeFile, CreateOfAFileAnotherOpenerHoldsAnswers5AndChangesNothing) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (std::int32_t i = 1; i <= 20; ++i) add(1, i, "Saved");
  const auto size_before = std::filesystem::file_size(file("EMP.BQT"));
  struct Case {
    const char* name;
    void (*attempt)(runtime::FileControlBlock&);
  };
  const Case cases[] = {
      {"CREATE", [](runtime::FileControlBlock& f) { runtime::file_create(f); }},
      {"OPEN create", [](runtime::FileControlBlock& f) { runtime::file_open(f, 0x142); }},
      {"OPEN create-always", [](runtime::FileControlBlock& f) { runtime::file_open(f, 0x342); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto other = employee("EMP");
    c.attempt(other->fcb());
    EXPECT_EQ(error_code(), runtime::kAccessDenied);
    clear_error();
    EXPECT_EQ(std::filesystem::file_size(file("EMP.BQT")), size_before);
    EXPECT_EQ(runtime::file_records(fcb()), 20);
    EXPECT_EQ(error_code(), 0);
  }
  // The holder goes on as before.
  add(1, 21, "After");
  EXPECT_EQ(runtime::file_records(fcb()), 21);
  runtime::file_close(fcb());
  ASSERT_EQ(error_code(), 0);
  {
    auto other = employee("EMP");
    runtime::file_open(other->fcb(), kReadOnlyDenyNone);
    EXPECT_EQ(runtime::file_records(other->fcb()), 21);
    runtime::file_close(other->fcb());
  }
  // Nobody holds it: CREATE replaces the table.
  auto other = employee("EMP");
  runtime::file_create(other->fcb());
  EXPECT_EQ(error_code(), 0);
  runtime::file_open(other->fcb(), kReadWriteDenyNone);
  EXPECT_EQ(runtime::file_records(other->fcb()), 0);
  runtime::file_close(other->fcb());
}

TEST_F(EmployeeFile, DestroyInsideALogoutRollsBackFirst) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  add(1, 1, "Kept");
  std::array<runtime::FileControlBlock*, 1> files{&fcb()};
  ASSERT_EQ(runtime::logout(0, files), 0);
  add(1, 2, "Dropped");
  // The block goes while the transaction still holds its file.
  call(fcb(), 104);
  clear_error();
  call(fcb(), 39);  // ENDTRAN: the thread's write hold
  runtime::rollback();
  clear_error();
  auto again = employee("EMP");
  runtime::file_open(again->fcb(), kReadWriteDenyNone);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records(again->fcb()), 1);
}

TEST_F(EmployeeFile, CascadeOverTwoFilesRollsBackWhenTheSecondWriteFails) {
  auto payer = employee("PAYER");
  runtime::file_create(payer->fcb());
  runtime::file_open(payer->fcb(), kReadWriteDenyNone);
  runtime::file_open(fcb(), kReadWriteDenyNone);
  ASSERT_EQ(error_code(), 0);
  add(1, 1, "Existing");
  std::array<runtime::FileControlBlock*, 2> files{&payer->fcb(), &fcb()};
  ASSERT_EQ(runtime::logout(0, files), 0);
  // The first file's write goes through ...
  std::memcpy(payer->instance().record().data() + kAutoInc, "\x05\0\0\0", 4);
  runtime::file_add(payer->fcb());
  ASSERT_EQ(error_code(), 0);
  // ... the second fails, and the whole transaction goes back.
  fill(1, 1, "Duplicate");
  runtime::file_add(fcb());
  ASSERT_EQ(error_code(), runtime::kCreatesDuplicateKey);
  EXPECT_EQ(runtime::rollback(), 0);
  clear_error();
  EXPECT_EQ(runtime::file_records(payer->fcb()), 0);
  EXPECT_EQ(runtime::file_records(fcb()), 1);
  // And it stays so on disk, for a fresh opener.
  runtime::file_close(payer->fcb());
  runtime::file_open(payer->fcb(), kReadOnlyDenyNone);
  EXPECT_EQ(runtime::file_records(payer->fcb()), 0);
}

TEST_F(EmployeeFile, EmptyLeavesATableThatTakesRecordsAgain) {
  runtime::file_open(fcb(), kReadWriteDenyAll);
  for (int i = 1; i <= 3; ++i) add(1, i, "N");
  runtime::file_empty(fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records(fcb()), 0);
  EXPECT_EQ(runtime::file_records_key(fcb(), by_name()), 0);
  add(1, 2, "Again");
  EXPECT_EQ(runtime::file_records(fcb()), 1);
  runtime::file_close(fcb());
  runtime::file_open(fcb(), kReadOnlyDenyNone);
  EXPECT_EQ(runtime::file_records(fcb()), 1);
}

TEST_F(EmployeeFile, BuildByEventsWaitsForBuildEventAndFullBuildLastsOneBuild) {
  runtime::file_open(fcb(), kReadWriteDenyAll);
  for (int i = 1; i <= 3; ++i) add(1, i, "N" + std::to_string(i));
  runtime::file_set_property(fcb(), "29232", "1");
  runtime::file_build(fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_get_property(fcb(), "29232"), "");
  EXPECT_EQ(runtime::file_records_key(fcb(), by_name()), 3);
  // With the progress property the BUILD asks for its event; a program
  // without windows is sent it at once (table_driver_build_events_test.cpp
  // has the program that waits).
  runtime::file_set_property(fcb(), "29446", "5");
  runtime::file_build_key(fcb(), by_name());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(block().pending_build_op, 0);
  EXPECT_EQ(block().state & (fs::kBuildByEvents | fs::kBuildInProgress), 0u);
  call(fcb(), 84);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records_key(fcb(), by_name()), 3);
}

TEST_F(EmployeeFile, WholeFileCopyGivesAFileWithTheSameRecords) {
  runtime::file_open(fcb(), kReadWriteDenyNone);
  for (int i = 1; i <= 4; ++i) add(2, i, "C");
  runtime::file_close(fcb());
  runtime::file_copy(fcb(), file("COPY"));
  ASSERT_EQ(error_code(), 0);
  auto copy = employee("COPY");
  runtime::file_open(copy->fcb(), kReadOnlyDenyNone);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(runtime::file_records(copy->fcb()), 4);
  // A table inside a file is copied table by table, the file left whole.
  runtime::file_copy(fcb(), file("OTHER") + "\\!T2");
  EXPECT_EQ(error_code(), 0);
  EXPECT_TRUE(std::filesystem::exists(file("OTHER.BQT")));
}

}  // namespace
}  // namespace brenvik::table_driver::testing
