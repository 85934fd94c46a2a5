// Where the next read lands for each position mode, and how the walk goes
// on from there. Records in record order: 10 delta, 20 alpha, 30 charlie,
// 40 bravo; by name: alpha 20, bravo 40, charlie 30, delta 10.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "drivers/table/records/key_value.h"
#include "drivers/table/store/entry_keys.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

namespace keys = testing_support::keys;

// Keeps the record number each id was given, so the cases name records by id and do not depend on
// the numbers themselves.
class PositionFixture : public testing_support::RecordsFixture {
 protected:
  void SetUp() override {
    RecordsFixture::SetUp();
    // Name order differs from id order, so a walk in the wrong order gives a different id.
    const std::pair<std::int32_t, const char*> rows[] = {{10, "delta"}, {20, "alpha"}, {30, "charlie"}, {40, "bravo"}};
    for (auto [id, name] : rows) {
      user_.fill(id, name);
      ASSERT_EQ(user_.add(), 0);
      // Must be read right after the add, while the new record is still the current one.
      record_of[id] = user_.state().current_record;
    }
  }
  drivers::DrvKCB& by_name() { return user_.key(keys::kByName); }

 public:
  // Public because the case functions reach it from outside the class.
  std::map<std::int32_t, std::uint32_t> record_of;  // id -> record number
};

constexpr std::int32_t kNone = -1;  // the read answers 33

// One position and the two reads that follow it. `mode` is expected once the position is set,
// `mode_after` once the first read has run; `first` and `second` are ids or kNone.
struct ModeCase {
  const char* what;
  std::uint8_t mode;
  // Sets the position (the buffer's name is set to `buffer_name` first).
  std::function<void(PositionFixture&, testing_support::TableUser&, drivers::DrvKCB&)> set;
  // 0 reads with next, anything else with previous.
  int direction;
  std::int32_t first;
  std::int32_t second;
  std::uint8_t mode_after;
};
// Lets the test framework print a case by its text in failure messages.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.what; }

class PositionModes : public PositionFixture, public ::testing::WithParamInterface<ModeCase> {
 public:
  std::uint32_t rec(std::int32_t id) { return record_of.at(id); }
};

// Two reads are needed: the first shows where the position lands, the second whether the walk goes
// on in record or key order.
TEST_P(PositionModes, ReadsFromThePosition) {
  const ModeCase& c = GetParam();
  c.set(*this, user_, by_name());
  EXPECT_EQ(user_.state().position_mode, c.mode);
  auto read = [&] {
    const int answer = c.direction == 0 ? user_.next() : user_.previous();
    // An unexpected answer becomes a number that is neither an id nor kNone, so it shows in the
    // failure: answer 5 reads as -1005.
    return answer == 0 ? user_.id() : (answer == kRecordNotAvailable ? kNone : -1000 - answer);
  };
  EXPECT_EQ(read(), c.first);
  EXPECT_EQ(user_.state().position_mode, c.mode_after);
  EXPECT_EQ(read(), c.second);
}

using P = PositionFixture;
using U = testing_support::TableUser;
using K = drivers::DrvKCB;

INSTANTIATE_TEST_SUITE_P(
    Modes, PositionModes,
    ::testing::Values(
        ModeCase{"0 record order after a read", position_mode::kRecordOrder,
                 [](P& f, U& u, K&) {
                   // Modes 0 and 1 are what a read leaves behind, so they are set by hand. The
                   // position is the entry of record 20 itself, and the read takes the one after
                   // it, 30.
                   u.state().position = PageEntry::from_parts(record_key(u.state().table, f.record_of.at(20)));
                   u.state().position_mode = position_mode::kRecordOrder;
                 },
                 0, 30, 40, position_mode::kRecordOrder},
        ModeCase{"1 key order after a read", position_mode::kKeyOrder,
                 [](P& f, U& u, K& k) {
                   // make_key_entry takes the name from the record buffer, so it must be set
                   // first. Behind alpha come bravo (40) and charlie (30).
                   u.set_name("alpha");
                   u.block().order_key = &k;
                   u.state().position = make_key_entry(u.state(), k, ByteView(u.block().record, u.block().record_length),
                                                       f.record_of.at(20));
                   u.state().position_mode = position_mode::kKeyOrder;
                 },
                 0, 40, 30, position_mode::kKeyOrder},
        ModeCase{"2 SETfile forward", position_mode::kFileStart,
                 [](P&, U& u, K&) { set_position(u.block(), position_mode::kFileStart, nullptr, 0); }, 0, 10, 20,
                 position_mode::kRecordOrder},
        ModeCase{"2 SETfile backward", position_mode::kFileStart,
                 [](P&, U& u, K&) { set_position(u.block(), position_mode::kFileStart, nullptr, 0); }, 1, 40, 30,
                 position_mode::kRecordOrder},
        ModeCase{"3 SETfileptr", position_mode::kFilePointer,
                 [](P& f, U& u, K&) { set_position(u.block(), position_mode::kFilePointer, nullptr, f.record_of.at(30)); },
                 0, 30, 40, position_mode::kRecordOrder},
        ModeCase{"3 SETfileptr beyond the last gives the last", position_mode::kFilePointer,
                 [](P& f, U& u, K&) {
                   // No record has this number or a higher one, so the read falls back to the last
                   // record, and the next read finds the end.
                   set_position(u.block(), position_mode::kFilePointer, nullptr, f.record_of.at(40) + 100);
                 },
                 0, 40, kNone, position_mode::kRecordOrder},
        ModeCase{"4 SETfilekey then record order", position_mode::kFileKey,
                 [](P&, U& u, K& k) {
                   // "c" matches no name; the first one at or after it is charlie (30). The key
                   // only finds the start: the second read goes by record number to 40, where key
                   // order would give 10.
                   u.set_name("c");
                   set_position(u.block(), position_mode::kFileKey, &k, 0);
                 },
                 0, 30, 40, position_mode::kRecordOrder},
        ModeCase{"5 SETkey forward", position_mode::kKeyStart,
                 [](P&, U& u, K& k) { set_position(u.block(), position_mode::kKeyStart, &k, 0); }, 0, 20, 40,
                 position_mode::kKeyOrder},
        ModeCase{"5 SETkey backward", position_mode::kKeyStart,
                 [](P&, U& u, K& k) { set_position(u.block(), position_mode::kKeyStart, &k, 0); }, 1, 10, 30,
                 position_mode::kKeyOrder},
        ModeCase{"6 SETkeykeyptr exact", position_mode::kKeyKeyPointer,
                 [](P& f, U& u, K& k) {
                   // Name and record number together pick out one entry, which the first read
                   // returns.
                   u.set_name("charlie");
                   set_position(u.block(), position_mode::kKeyKeyPointer, &k, f.record_of.at(30));
                 },
                 0, 30, 10, position_mode::kKeyOrder},
        ModeCase{"7 SETkeykey stays in key order", position_mode::kKeyKey,
                 [](P&, U& u, K& k) {
                   // The same start as in mode 4, but the walk stays in the key, so delta (10)
                   // follows charlie.
                   u.set_name("c");
                   set_position(u.block(), position_mode::kKeyKey, &k, 0);
                 },
                 0, 30, 10, position_mode::kKeyOrder},
        ModeCase{"7 SETkeykey backward", position_mode::kKeyKey,
                 [](P&, U& u, K& k) {
                   // With the full name the backward read includes charlie itself, then goes to
                   // bravo (40).
                   u.set_name("charlie");
                   set_position(u.block(), position_mode::kKeyKey, &k, 0);
                 },
                 1, 30, 40, position_mode::kKeyOrder},
        ModeCase{"8 SETkeyptr then key order", position_mode::kKeyPointer,
                 [](P& f, U& u, K& k) { set_position(u.block(), position_mode::kKeyPointer, &k, f.record_of.at(40)); },
                 0, 40, 30, position_mode::kKeyOrder},
        ModeCase{"8 SETkeyptr to no record gives the key's last", position_mode::kKeyPointer,
                 [](P& f, U& u, K& k) {
                   // The first read gives delta, the last name in the key, and the second finds
                   // nothing after it.
                   set_position(u.block(), position_mode::kKeyPointer, &k, f.record_of.at(40) + 100);
                 },
                 0, 10, kNone, position_mode::kKeyOrder}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "2 SETfile forward" becomes
      // "2_SETfile_forward". The texts must still differ after this, as test names have to be
      // unique.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// EOF and BOF tests and SKIP move nothing and load nothing.
TEST_F(PositionFixture, TestAndSkipDoNotLoad) {
  set_position(user_.block(), position_mode::kFileStart, nullptr, 0);
  // Id 0 belongs to no record, so any load would show in the buffer.
  user_.fill(0, "buffer");
  // The test answers 0 while a record lies ahead and 1 at the end.
  EXPECT_EQ(read_next_record(user_.block(), read_action::kTest, 0), 0);
  EXPECT_EQ(user_.state().position_mode, position_mode::kFileStart);
  // Passes over 10 and 20, so the next read gives 30.
  skip_records(user_.block(), 2);
  EXPECT_EQ(user_.id(), 0);  // not loaded
  ASSERT_EQ(user_.next(), 0);
  EXPECT_EQ(user_.id(), 30);
  // Only 40 is left after 30; the skip stops there instead of failing.
  skip_records(user_.block(), 5);  // stops at the end
  EXPECT_EQ(read_next_record(user_.block(), read_action::kTest, 0), 1);
  skip_records(user_.block(), -2);  // from 40 over 30 to 20
  ASSERT_EQ(user_.previous(), 0);
  EXPECT_EQ(user_.id(), 10);
}

// A key entry whose record is gone is walked past.
TEST_F(PositionFixture, KeyEntryWithoutItsRecordIsSkipped) {
  ASSERT_EQ(file_->leave_read_state(), 0);
  // Takes away the record entry alone; bravo's entries in the keys stay.
  ASSERT_TRUE(user_.state().tree().delete_entry(record_key(table_, record_of.at(40))));  // bravo's record
  set_position(user_.block(), position_mode::kKeyStart, &by_name(), 0);
  ASSERT_EQ(user_.next(), 0);
  EXPECT_EQ(user_.id(), 20);
  ASSERT_EQ(user_.next(), 0);
  // By name bravo comes between alpha and charlie, so reaching 30 here means its entry was passed
  // over without an error.
  EXPECT_EQ(user_.id(), 30);
  EXPECT_EQ(get_record_at(user_.block(), record_of.at(40)), kRecordNotFound);
  // Drops the changes, where going back to read state would commit a file whose keys point to a
  // missing record.
  file_->abandon_changes();
}

}  // namespace
}  // namespace brenvik::table
