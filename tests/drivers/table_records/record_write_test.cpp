// PUT, ADD and DELETE: what they write, what they refuse, and that a refusal
// leaves the file as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include "drivers/table/records/key_update.h"
#include "drivers/table/records/key_value.h"
#include "drivers/table/records/memo_storage.h"
#include "drivers/table/records/record_hold.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/table_file_fixture.h"
#include "records_fixture.h"
#include "support/fake_clock.h"

namespace brenvik::table {
namespace {

namespace keys = testing_support::keys;
using testing_support::all_entries;

// Refusals are tested by comparing entries() before and after, which covers records, keys, counts
// and memos at once.
class WriteFixture : public testing_support::RecordsFixture {
 protected:
  // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. The new
  // record stays current.
  std::uint32_t add(std::int32_t id, const std::string& name, const std::string& notes = "") {
    user_.fill(id, name);
    user_.set_notes(notes);
    EXPECT_EQ(user_.add(), 0);
    return user_.state().current_record;
  }
  std::vector<PageEntry> entries() {
    // Walks the whole file, then goes back to read state so that an operation can follow directly.
    std::vector<PageEntry> out = all_entries(*file_);
    EXPECT_EQ(file_->enter_read_state(), 0);
    return out;
  }
  std::uint32_t serial() {
    // Reads the header again, so the counter comes from the file and not from an earlier copy.
    EXPECT_EQ(file_->read_header(), 0);
    const std::uint32_t s = file_->header().serial_counter;
    EXPECT_EQ(file_->enter_read_state(), 0);
    return s;
  }
};

TEST_F(WriteFixture, UnchangedPutWritesNothingButCommitsAndReleases) {
  const std::uint32_t r = add(1, "same", "notes");
  const auto before = entries();
  // Only asks for the hold; the get below takes it and sets kHeld.
  request_hold(user_.state(), -1);
  ASSERT_EQ(user_.get(r), 0);
  ASSERT_TRUE(user_.state().flags & table_flag::kHeld);
  ASSERT_EQ(file_->leave_read_state(), 0);  // as a reader that goes on to write would
  ASSERT_EQ(user_.put(), 0);
  EXPECT_TRUE(file_->read_state());          // committed and back to read state
  EXPECT_EQ(file_->cache().dirty_count(), 0u);
  EXPECT_FALSE(user_.state().flags & table_flag::kHeld);
  EXPECT_EQ(entries(), before);
  // No hold remains: one more take and release counts from nothing.
  ASSERT_EQ(file_->take_lock(r), 0);
  EXPECT_TRUE(file_->release_lock(r));
}

TEST_F(WriteFixture, PutChangesKeysAndRecordTogether) {
  const std::uint32_t r = add(1, "before");
  add(2, "other");
  // Needed because the second add made its own record the current one.
  ASSERT_EQ(user_.get(r), 0);
  user_.set_name("after");
  user_.set_id(7);
  ASSERT_EQ(user_.put(), 0);
  // The id change from 1 to 7 moves the record behind 2, while the name change from "before" to
  // "after" keeps it ahead of "other".
  EXPECT_EQ(ids_in_key_order(keys::kById), (std::vector<std::int32_t>{2, 7}));
  EXPECT_EQ(ids_in_key_order(keys::kByName), (std::vector<std::int32_t>{7, 2}));
  // Two entries in each key show that the old entry went when the new one came.
  for (std::size_t k = 0; k < user_.block().keys.size(); ++k) EXPECT_EQ(user_.key_count(k), 2u) << k;
  EXPECT_EQ(checker_problems(), "");
}

TEST_F(WriteFixture, RefusedAddLeavesNoTrace) {
  add(1, "first");
  const auto before = entries();
  // The counter is compared as well, since a refused add must not use up a number.
  const std::uint32_t serial_before = serial();
  user_.fill(1, "second");  // the unique id key already has 1
  EXPECT_EQ(user_.add(), kCreatesDuplicateKey);
  // The block names the key that refused, so a caller can tell which value collided.
  EXPECT_EQ(user_.block().duplicate_key, &user_.key(keys::kById));
  EXPECT_EQ(entries(), before);
  EXPECT_EQ(serial(), serial_before);
  EXPECT_EQ(user_.records(), 1u);
}

// The duplicate found on a later key: the earlier keys were already written
// and are taken back.
TEST_F(WriteFixture, RefusedPutTakesBackTheKeysItChanged) {
  add(1, "one");
  const std::uint32_t r = add(2, "two");
  const auto before = entries();
  ASSERT_EQ(user_.get(r), 0);
  user_.set_name("renamed");  // keys 1.. would change, but key 0 runs first:
  user_.set_id(1);            // the id collides
  EXPECT_EQ(user_.put(), kCreatesDuplicateKey);
  EXPECT_EQ(entries(), before);
}

// A collision on the last key, after the keys before it changed.
TEST(KeyUndo, CollisionOnTheLastKeyTakesBackTheOthers) {
  using drivers::testing::field;
  using drivers::testing::fixed;
  using drivers::testing::text;
  using runtime::TypeCode;
  // The unique key is declared last, so the name and amount keys are changed before the id
  // collides. The fields keep the order in which TableUser::fill writes them, numbers 1 to 4;
  // K:PRICE is a LONG, wide enough for the three decimal bytes fill puts there. There are no
  // memos, so set_notes cannot be used here.
  auto declaration = std::make_unique<drivers::testing::TestFile>(std::vector<drivers::testing::Entry>{
      field(fixed(TypeCode::Long, "K:ID")), field(text(TypeCode::String, 8, "K:NAME")),
      field(fixed(TypeCode::Real, "K:AMOUNT")), field(fixed(TypeCode::Long, "K:PRICE"))});
  declaration->add_key({"K:BYNAME", {2}, runtime::kKeyDup});
  declaration->add_key({"K:BYAMOUNT", {3}, runtime::kKeyDup});
  declaration->add_key({"K:BYID", {1}, 0});
  brenvik::testing::TempDir dir;
  TableFile file;
  ASSERT_EQ(file.open(dir.file("UNDO.BQT"), open_mode::kCreate | testing_support::kReadWriteShared), 0);
  {
    // The inner block ends the user's life before the file is closed.
    testing_support::TableUser user(std::move(declaration));
    user.create(file);
    user.fill(1, "one", 1.0);
    ASSERT_EQ(user.add(), 0);
    user.fill(2, "two", 2.0);
    ASSERT_EQ(user.add(), 0);
    const std::uint32_t r = user.state().current_record;
    const auto before = all_entries(file);
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_EQ(user.get(r), 0);
    // New name and amount, but the id of the first record: two keys have to be taken back.
    user.fill(1, "renamed", 9.0);
    EXPECT_EQ(user.put(), kCreatesDuplicateKey);
    EXPECT_EQ(user.block().duplicate_key, &user.key(2));
    EXPECT_EQ(all_entries(file), before);
    ASSERT_EQ(file.enter_read_state(), 0);
    user.detach();
  }
  EXPECT_EQ(file.close(), 0);
}

TEST_F(WriteFixture, NullOptKeyGetsNoEntryButTheRecordIsCounted) {
  const std::uint32_t blank = add(1, "");
  add(2, "named");
  // The blank name leaves the record out of the OPT key only; the record count and the other name
  // key still include it.
  EXPECT_EQ(user_.records(), 2u);
  EXPECT_EQ(user_.key_count(keys::kOptName), 1u);
  EXPECT_EQ(user_.key_count(keys::kByName), 2u);
  EXPECT_EQ(ids_in_key_order(keys::kOptName), (std::vector<std::int32_t>{2}));
  // Naming the record gives it its entry; blanking it again takes it away.
  ASSERT_EQ(user_.get(blank), 0);
  user_.set_name("late");
  ASSERT_EQ(user_.put(), 0);
  EXPECT_EQ(user_.key_count(keys::kOptName), 2u);
  // "late" sorts before "named", so id 1 comes first.
  EXPECT_EQ(ids_in_key_order(keys::kOptName), (std::vector<std::int32_t>{1, 2}));
  ASSERT_EQ(user_.get(blank), 0);
  user_.set_name("");
  ASSERT_EQ(user_.put(), 0);
  EXPECT_EQ(user_.key_count(keys::kOptName), 1u);
  EXPECT_EQ(ids_in_key_order(keys::kOptName), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(checker_problems(), "");
}

TEST_F(WriteFixture, DeleteTakesRecordKeysCountAndMemos) {
  const std::uint32_t r1 = add(1, "one", "memo text");
  add(2, "two");
  // The second add moved the current record on, and the delete works on the current one.
  ASSERT_EQ(user_.get(r1), 0);
  ASSERT_EQ(user_.erase(), 0);
  EXPECT_EQ(user_.state().current_record, 0u);
  EXPECT_EQ(user_.records(), 1u);
  for (std::size_t k = 0; k < user_.block().keys.size(); ++k) EXPECT_EQ(user_.key_count(k), 1u) << k;
  EXPECT_EQ(ids_in_key_order(keys::kByName), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(user_.get(r1), kRecordNotFound);
  // Looks through every entry of the file, so a chunk left behind is found whatever its memo or
  // sequence number.
  for (const PageEntry& e : entries()) {
    const EntryKeyInfo info = classify_entry_key(e.key());
    EXPECT_FALSE(info.kind == EntryKind::memo_chunk && info.record == r1);
  }
  EXPECT_EQ(user_.erase(), kRecordNotAvailable);  // nothing current any more
  EXPECT_EQ(checker_problems(), "");
}

TEST_F(WriteFixture, OperationsWithoutACurrentRecordAnswer33) {
  EXPECT_EQ(user_.put(), kRecordNotAvailable);
  EXPECT_EQ(user_.erase(), kRecordNotAvailable);
  // Setting a position works on an empty table; it is the read that finds nothing.
  set_position(user_.block(), position_mode::kFileStart, nullptr, 0);
  EXPECT_EQ(user_.next(), kRecordNotAvailable);
}

TEST_F(WriteFixture, AddWithoutARecordsCountAnswers5) {
  ASSERT_EQ(file_->leave_read_state(), 0);
  // An add has to raise this count, so without the entry it must be refused before it writes
  // anything.
  ASSERT_TRUE(user_.state().tree().delete_entry(count_key(table_, kRecordsCountIndex)));
  ASSERT_EQ(file_->enter_read_state(), 0);
  const auto before = entries();
  user_.fill(1, "x");
  EXPECT_EQ(user_.add(), kAccessDenied);
  EXPECT_EQ(entries(), before);
}

// A stored record image of another length than the record is refused
// before anything is copied.
TEST_F(WriteFixture, StoredImageOfTheWrongLengthIsAFault) {
  const std::uint32_t r = add(1, "one");
  const std::size_t length = user_.block().record_length;
  // One byte short and one byte over, so both sides of the exact length are tried.
  for (std::size_t size : {length - 1, length + 1}) {
    ASSERT_EQ(file_->leave_read_state(), 0);
    ASSERT_TRUE(user_.state().tree().replace_entry(PageEntry::from_parts(record_key(table_, r), Bytes(size, 'Z'))));
    ASSERT_EQ(file_->enter_read_state(), 0);
    // Marks the buffer; the checks after the fault show that no part of the bad image reached it.
    user_.fill(9, "buffer");
    try {
      get_record_at(user_.block(), r);
      ADD_FAILURE() << "no fault for " << size;
    } catch (const EngineFault& fault) {
      EXPECT_EQ(fault.status(), status::kRecordImageLength);
    }
    EXPECT_EQ(user_.id(), 9);
    EXPECT_EQ(user_.name(), "buffer  ");
  }
}

// Another station on the same file (its own handle) changes what this one
// watched.
class WatchFixture : public WriteFixture {
 protected:
  // The record is added before the second handle opens the file, and the other user attaches to
  // the existing table instead of creating one.
  void SetUp() override {
    WriteFixture::SetUp();
    record_ = add(1, "watched", "the memo");
    other_file_ = std::make_unique<TableFile>();
    ASSERT_EQ(other_file_->open(path_, testing_support::kReadWriteShared), 0);
    other_.attach(*other_file_, table_);
  }
  // The other station lets go and closes first, then the base class closes its own handle.
  void TearDown() override {
    other_.detach();
    EXPECT_EQ(other_file_->close(), 0);
    WriteFixture::TearDown();
  }
  std::uint32_t record_ = 0;
  std::unique_ptr<TableFile> other_file_;
  // Declared after other_file_, so it is destroyed before the file it may be attached to.
  testing_support::TableUser other_;
};

TEST_F(WatchFixture, PutAfterWatchedReadAnswers89WhenTheStoredRecordChanged) {
  struct Case {
    const char* what;
    std::function<void(testing_support::TableUser&)> change;  // by the other station
    int answer;
  };
  const Case cases[] = {
      {"nothing changed", [](testing_support::TableUser&) {}, 0},
      {"record changed", [](testing_support::TableUser& u) { u.set_amount(5.5); }, kRecordChangedElsewhere},
      {"memo changed", [](testing_support::TableUser& u) { u.set_notes("another memo"); }, kRecordChangedElsewhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Asked for again in each case, because the put ends the watch whatever it answers.
    request_watch(user_.state());
    ASSERT_EQ(user_.get(record_), 0);
    // The order matters: this station reads first, then the other reads, changes and writes, so
    // the change falls between the watched read and the put.
    ASSERT_EQ(other_.get(record_), 0);
    c.change(other_);
    ASSERT_EQ(other_.put(), 0);
    // Taken after the other station's put, so the comparison shows only what the refused put would
    // have written.
    const auto before = entries();
    user_.set_name("mine");
    EXPECT_EQ(user_.put(), c.answer);
    EXPECT_FALSE(user_.state().flags & table_flag::kWatched);
    // A successful put stores the new name, so only a refusal can be compared with the entries
    // before it.
    if (c.answer != 0) {
      EXPECT_EQ(entries(), before);
    }
  }
}

TEST_F(WatchFixture, HeldRecordTimesOutOnTheClock) {
  fakes::FakeClock clock;
  // Puts the fake clock in place for this scope, so the wait is measured by the advances below and
  // not by real time.
  platform::ScopedClock use(clock);
  ::alarm(20);  // a wait that never ends fails the run instead of hanging it
  request_hold(other_.state(), -1);
  ASSERT_EQ(other_.get(record_), 0);  // the other station holds it

  // Two seconds, which are the 200 hundredths counted below.
  request_hold(user_.state(), 2);
  int attempts = 0;
  const int answer = read_with_hold_wait(user_.block(), [&] {
    ++attempts;
    const int a = get_record_at(user_.block(), record_);
    // Each attempt costs half a second, which makes the number of attempts predictable.
    clock.advance(std::chrono::milliseconds(500));
    return a;
  });
  EXPECT_EQ(answer, kRecordAlreadyHeld);
  EXPECT_EQ(attempts, 5);  // 0, 50, 100, 150, 200 hundredths: not above 200 until the fifth
  // The request ends with the timeout too, so a later plain read does not try to hold; the next
  // held read has to ask again.
  EXPECT_FALSE(user_.state().flags & table_flag::kReadRequests);

  // Released elsewhere: the next held read gets it.
  release_hold(other_.state());
  request_hold(user_.state(), 2);
  EXPECT_EQ(read_with_hold_wait(user_.block(), [&] { return get_record_at(user_.block(), record_); }), 0);
  EXPECT_TRUE(user_.state().flags & table_flag::kHeld);
  release_hold(user_.state());
  ::alarm(0);
}

// An OEM table stores its text in code page 850; the buffer keeps 1252.
TEST(OemTable, StoresOemTextAndReadsBackAnsi) {
  brenvik::testing::TempDir dir;
  const std::string path = dir.file("OEM.BQT");
  TableFile file;
  ASSERT_EQ(file.open(path, open_mode::kCreate | testing_support::kReadWriteShared), 0);
  {
    testing_support::TableUser user(runtime::kFileOem);
    const std::uint32_t table = user.create(file);
    // The letter after \xC9 is no hex digit, so the escape ends there and the name is three bytes
    // long.
    user.fill(1, "\xC9t\xE9");  // Été in 1252
    user.set_notes("\xE0 la");  // à la
    ASSERT_EQ(user.add(), 0);
    const std::uint32_t r = user.state().current_record;
    // Looks at the tree entry directly, since a read through the user would convert the text back.
    const TreeEntry* stored = user.state().tree().find_entry(record_key(table, r));
    ASSERT_NE(stored, nullptr);
    // Field numbers start at 1, the field list at 0.
    const auto name_at = user.block().fields[testing_support::fields::kName - 1].offset;
    EXPECT_EQ(stored->data()[name_at], 0x90);      // É in 850
    EXPECT_EQ(stored->data()[name_at + 2], 0x82);  // é in 850
    // Memo text is converted as well as the record's strings; this is the first chunk of memo 0.
    const TreeEntry* memo = user.state().tree().find_entry(memo_chunk_key(table, r, 0, 0));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->data()[0], 0x85);  // à in 850
    // Clears name and memo, so the values checked below come from the file.
    user.fill(0, "");
    user.set_notes("");
    ASSERT_EQ(file.enter_read_state(), 0);
    ASSERT_EQ(user.get(r), 0);
    // Three characters and five blanks fill the STRING(8).
    EXPECT_EQ(user.name(), "\xC9t\xE9     ");
    EXPECT_EQ(user.notes().substr(0, 4), "\xE0 la");
    user.detach();
  }
  EXPECT_EQ(file.close(), 0);
}

}  // namespace
}  // namespace brenvik::table
