// BUILD of keys and dynamic indexes from the records of real table files.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "drivers/table/records/key_value.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/engine_status.h"
#include "drivers/table/tables/index_build.h"
#include "drivers/table_tables/tables_fixture.h"
#include "runtime/error_codes.h"
#include "runtime/filter_expression.h"

namespace brenvik::table {
namespace {

namespace keys = testing_support::keys;
using testing_support::check_problems;
using testing_support::TableUser;

using Records = std::vector<std::pair<std::int32_t, std::string>>;

// Builds key and index entries with build_index_entry over tables in a temporary directory, then
// reads back the entries, the stored entry count and the build marker. Records are written raw,
// without their key entries, so that the BUILD under test has to supply them. A marker of 0 means
// the key is complete; another value is the first record number not yet indexed, and lower_marker
// sets it by hand. TableUser carries the block, the options and the open state from step to step,
// so full_build stays on once a test sets it. Where the file itself is checked, the table is
// closed first.
class IndexBuildTest : public ::testing::Test {
 protected:
  std::string path() { return dir_.file("B.BQT"); }
  // The table T inside the file, as create and open want it; check_problems takes the bare path
  // instead.
  std::string name() { return path() + "\\!T"; }

  // The request is made anew for each call, so a filter or an events object does not carry over to
  // the next BUILD. The options belong to the user and do carry over.
  int build(TableUser& user, std::size_t key, std::optional<std::string_view> filter = std::nullopt,
            BuildEvents* events = nullptr) {
    BuildRequest request;
    request.filter = filter;
    request.events = events;
    return build_index_entry(user.block(), user.key(key), request, user.options());
  }

  brenvik::testing::TempDir dir_;
};

// The marker decides whether there is work to do: with a marker of 0 and full_build off, a BUILD
// answers 0 and leaves the key as it is, even when that key lacks entries.
TEST_F(IndexBuildTest, ACompleteKeyIsRebuiltOnlyOnAFullBuild) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  // The record numbers come back in the order of the list, so r[0] is ID 30, r[1] is ID 10 and
  // r[2] is ID 20.
  const auto r = user.add_raw_all({{30, "b"}, {10, "A"}, {20, "a"}});
  // Records written past the keys: the keys still say they are complete.
  for (std::size_t k : {keys::kById, keys::kByName}) {
    EXPECT_EQ(build(user, k), 0);
    EXPECT_TRUE(user.key_records(k).empty());
  }
  user.options().full_build = true;
  for (std::size_t k : {keys::kById, keys::kByName}) EXPECT_EQ(build(user, k), 0);
  // IDs 10, 20, 30 in key order are r[1], r[2], r[0].
  EXPECT_EQ(user.key_records(keys::kById), (std::vector<std::uint32_t>{r[1], r[2], r[0]}));
  // NOCASE: "A" and "a" are one value, kept apart by record number.
  EXPECT_EQ(user.key_records(keys::kByName), (std::vector<std::uint32_t>{r[1], r[2], r[0]}));
  EXPECT_EQ(user.key_count(keys::kById), 3u);
  EXPECT_EQ(user.build_marker(keys::kById), 0u);
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(check_problems(path()), "");
}

TEST_F(IndexBuildTest, ADuplicateOfAUniqueKeyIndexesTheFirstAndStopsTheMarkerAtTheOther) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  const auto r = user.add_raw_all({{1, "X"}, {2, "Y"}, {3, "X"}, {4, "X"}});
  // Marks all four records as not indexed, which gives the BUILD work without full_build.
  user.lower_marker(keys::kUniqueName, r[0]);  // as after an APPEND of all four
  for (int round = 0; round < 2; ++round) {      // a later BUILD retries from the marker
    // Cleared so that each round has to report the duplicate key itself.
    user.block().duplicate_key = nullptr;
    EXPECT_EQ(build(user, keys::kUniqueName), runtime::kCreatesDuplicateKey);
    EXPECT_EQ(user.block().duplicate_key, &user.key(keys::kUniqueName));
    // X of r[0] and Y of r[1] go in; r[2] repeats X and ends the BUILD, so r[3] is not reached
    // although it is a duplicate too.
    EXPECT_EQ(user.key_records(keys::kUniqueName), (std::vector<std::uint32_t>{r[0], r[1]}));
    EXPECT_EQ(user.key_count(keys::kUniqueName), 2u);
    // The marker rests on the refused record, not after it. The second round therefore starts at
    // r[2] and meets the same duplicate, with the two good entries untouched.
    EXPECT_EQ(user.build_marker(keys::kUniqueName), r[2]);
  }
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(check_problems(path()), "");
}

TEST_F(IndexBuildTest, AnIndexIsCutBackToItsMarkerAndBuiltFromThere) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  auto r = user.add_raw_all({{1, "C"}, {2, "A"}, {3, "B"}});
  user.lower_marker(keys::kNameIndex, r[0]);
  ASSERT_EQ(build(user, keys::kNameIndex), 0);
  // Added after the BUILD, so this record has no entry in the index yet.
  r.push_back(user.add_raw(4, "A"));
  // Records from r[1] on count as not indexed: their entries are made again.
  user.lower_marker(keys::kNameIndex, r[1]);
  ASSERT_EQ(build(user, keys::kNameIndex), 0);
  // The entry "C" of r[0] lies before the marker and stays. The others are "A" of r[1] and r[3],
  // in record order, then "B" of r[2], all sorting ahead of "C". An entry left over from the first
  // BUILD would show up here twice.
  EXPECT_EQ(user.key_records(keys::kNameIndex), (std::vector<std::uint32_t>{r[1], r[3], r[2], r[0]}));
  EXPECT_EQ(user.key_count(keys::kNameIndex), 4u);
  EXPECT_EQ(user.build_marker(keys::kNameIndex), 0u);
  ASSERT_EQ(user.close(), 0);
}

// Keys of 7000 bytes put one or two entries on a page (and on interior
// pages): 900 of them dirty far more than 400 pages, so the BUILD commits
// along the way and not only at its end. Commits are counted by the header's
// change counter, against a BUILD small enough to commit once.
TEST_F(IndexBuildTest, ALongBuildCommitsEvery400DirtyPages) {
  // Answers by how much the header's change counter rises during one BUILD of count records. Each
  // call has its own directory, so the two measurements share no file.
  auto counter_steps = [this](int count) -> std::uint32_t {
    brenvik::testing::TempDir dir;
    TableUser user(0, 7000);
    EXPECT_EQ(user.create(dir.file("BIG\\!T")), 0);
    Records records;
    for (int i = 0; i < count; ++i) {
      char label[16];
      // 7919 is prime and divides neither 20 nor 900, so the labels are a shuffle of 0 to count -
      // 1 without repeats; with count 20, i = 1 gives "000019". A repeated label would end the
      // BUILD of this unique key with a duplicate error.
      std::snprintf(label, sizeof label, "%06d", (i * 7919) % count);
      records.emplace_back(i, label);
    }
    user.add_raw_all(records);
    user.options().full_build = true;
    // Read just before the BUILD, so that commits made while creating and filling the table are
    // not counted.
    const std::uint32_t before = user.state().file->header().change_counter;
    EXPECT_EQ(build(user, keys::kUniqueName), 0);
    const std::uint32_t steps = user.state().file->header().change_counter - before;
    EXPECT_EQ(user.key_records(keys::kUniqueName).size(), static_cast<std::size_t>(count));
    EXPECT_EQ(user.close(), 0);
    EXPECT_EQ(check_problems(dir.file("BIG.BQT")), "");
    return steps;
  };
  const std::uint32_t once = counter_steps(20);
  // With a baseline of 0 the comparison below would hold for any count.
  ASSERT_GE(once, 1u);
  EXPECT_GE(counter_steps(900), 3 * once);
}

// The driver's side of a BUILD in progress, scripted.
class FakeBuildEvents : public BuildEvents {
 public:
  std::function<BuildStep(std::uint16_t)> on_progress = [](std::uint16_t) { return BuildStep::go_on; };
  bool cancel_at_end = false;
  std::vector<std::uint16_t> percents;
  std::vector<int> ends;

  BuildStep progress(std::uint16_t percent) override {
    // Recorded before the answer is worked out, so a report that cancels or closes the table still
    // appears in the list.
    percents.push_back(percent);
    return on_progress(percent);
  }
  // Receives the BUILD's result; answering true cancels even a BUILD that has succeeded.
  bool finished(int error) override {
    ends.push_back(error);
    return cancel_at_end;
  }
};

// Runs one BUILD for each way the driver can answer, and checks the reports sent, the result and
// the state of the key. 300 records hold two full groups of 128, so an undisturbed BUILD reports
// twice after its opening 0.
TEST_F(IndexBuildTest, ProgressCancelAndCloseDuringABuild) {
  struct Case {
    const char* what;
    BuildStep step;  // the answer to the second progress report
    bool cancel_at_end;
    int answer;
    std::vector<std::uint16_t> percents;
    std::vector<int> ends;
    std::uint32_t marker_after;  // 1: the key starts again from the first record
  };
  // A cancel in the scan empties the key and sets its marker to 1. A cancel at the end comes after
  // the work is done: finished hears 0, the caller gets kBuildCancelled, and the key stays
  // complete. When the table is closed during a report the BUILD answers 0 and does not call
  // finished.
  const std::vector<Case> cases = {
      {"runs through", BuildStep::go_on, false, 0, {0, 42, 85}, {0}, 0},
      {"cancelled in the scan", BuildStep::cancel, false, kBuildCancelled, {0, 42}, {kBuildCancelled}, 1},
      {"cancelled at the end", BuildStep::go_on, true, kBuildCancelled, {0, 42, 85}, {0}, 0},
      {"table closed", BuildStep::table_closed, false, 0, {0, 42}, {}, 0},
  };
  for (const Case& c : cases) {
    brenvik::testing::TempDir dir;
    const std::string table = dir.file("P\\!T");
    TableUser user;
    ASSERT_EQ(user.create(table), 0);
    Records records;
    for (int i = 0; i < 300; ++i) records.emplace_back(i, "N");
    user.add_raw_all(records);
    user.block().build_progress_interval = 1;  // a report every 128 records
    // The events are called only while this state bit is set; the end of the loop checks the
    // opposite case.
    user.block().state |= drivers::file_state::kBuildInProgress;
    user.options().full_build = true;

    FakeBuildEvents events;
    events.cancel_at_end = c.cancel_at_end;
    // The counter lives in the stored lambda and starts at 0 for each case. Only the second report
    // gets the scripted answer.
    events.on_progress = [&, calls = 0](std::uint16_t) mutable {
      if (++calls != 2) return BuildStep::go_on;
      // Closes the table from inside the callback, while the BUILD is still running, before
      // telling it so.
      if (c.step == BuildStep::table_closed) {
        EXPECT_EQ(user.close(), 0);
      }
      return c.step;
    };
    EXPECT_EQ(build(user, keys::kById, std::nullopt, &events), c.answer) << c.what;
    EXPECT_EQ(events.percents, c.percents) << c.what;
    EXPECT_EQ(events.ends, c.ends) << c.what;
    // The table is already closed, so there is no marker or key left to read through this user.
    if (c.step == BuildStep::table_closed) {
      EXPECT_FALSE(user.state().attached());
      continue;
    }
    EXPECT_EQ(user.build_marker(keys::kById), c.marker_after) << c.what;
    EXPECT_EQ(user.key_records(keys::kById).size(), c.marker_after == 0 ? 300u : 0u) << c.what;

    // Without BUILD in progress nobody hears of it.
    user.block().state &= ~drivers::file_state::kBuildInProgress;
    FakeBuildEvents unheard;
    // full_build is still on, so this really builds the key again, also after a cancelled case.
    EXPECT_EQ(build(user, keys::kById, std::nullopt, &unheard), 0);
    EXPECT_TRUE(unheard.percents.empty() && unheard.ends.empty());
    ASSERT_EQ(user.close(), 0);
    EXPECT_EQ(check_problems(dir.file("P.BQT")), "") << c.what;
  }
}

TEST_F(IndexBuildTest, ABuildNeedsWriteAccessAndOpensAClosedTableItself) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  user.add_raw_all({{2, "B"}, {1, "A"}});
  ASSERT_EQ(user.close(), 0);

  user.options().full_build = true;
  // The table is closed at this point. The BUILD opens it for itself and closes it again, which
  // the empty process list confirms.
  ASSERT_EQ(build(user, keys::kById), 0);
  EXPECT_FALSE(user.state().attached());
  EXPECT_EQ(OpenTableFileList::process_list().size(), 0u);

  ASSERT_EQ(user.open(name(), 0x40), 0);
  user.block().access_mode = 0x40;
  // Both entries are found after reopening, so the BUILD made on the closed table reached the
  // file.
  EXPECT_EQ(user.key_count(keys::kById), 2u);
  // full_build is still set, so there is work to do and the refusal comes from the access mode.
  EXPECT_EQ(build(user, keys::kById), runtime::kAccessDenied);
  ASSERT_EQ(user.close(), 0);
}

TEST_F(IndexBuildTest, AFilteredDynamicIndexHoldsOnlyTheRecordsItAccepts) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  const auto r = user.add_raw_all({{9, "A"}, {3, "B"}, {7, "C"}, {5, "D"}});
  // ID 9 with "A" passes both conditions. 3 and 5 are not above 5, and 7 fails on its name "C".
  // The field prefix is written in both cases on purpose of the test: T:ID and t:name must both
  // resolve.
  ASSERT_EQ(build(user, keys::kDynamic, "T:ID > 5 AND t:name <> 'C'"), 0);
  EXPECT_EQ(user.key_records(keys::kDynamic), std::vector<std::uint32_t>{r[0]});
  ASSERT_EQ(build(user, keys::kDynamic), 0);  // built afresh, unfiltered
  // In ID order 3, 5, 7, 9. Nothing of the filtered BUILD remains, neither its filter nor a second
  // entry for r[0].
  EXPECT_EQ(user.key_records(keys::kDynamic), (std::vector<std::uint32_t>{r[1], r[3], r[2], r[0]}));
  EXPECT_EQ(user.key_count(keys::kDynamic), 4u);
  // Its entries live in memory only.
  EXPECT_NE(key_state(user.key(keys::kDynamic))->file, user.state().file);
  EXPECT_EQ(build(user, keys::kDynamic, "T:ID >> 5"), runtime::kInvalidFilterExpression);
  ASSERT_EQ(user.close(), 0);
  EXPECT_EQ(check_problems(path()), "");
}

TEST_F(IndexBuildTest, AnOemTableIsIndexedFromItsAnsiText) {
  std::uint32_t number = 0;
  {
    TableUser oem(runtime::kFileOem);
    ASSERT_EQ(oem.create(name()), 0);
    // The text is given as ANSI; the number is kept to find this record's entry later through the
    // other user.
    number = oem.add_raw(1, "caf\xE9");
    ASSERT_EQ(oem.close(), 0);
  }
  TableUser plain;  // declared without OEM
  ASSERT_EQ(plain.open(name()), 0);
  plain.options().full_build = true;
  ASSERT_EQ(build(plain, keys::kByName), 0);
  const auto ansi = plain.image(1, "caf\xE9");
  // The key value is worked out from the ANSI image, independently of the BUILD, and then looked
  // up together with the record number. Text taken over in its stored OEM form would give another
  // key wherever the two code pages differ.
  const Bytes expected = build_key_value(plain.key(keys::kByName), ansi, plain.state().collation, true);
  BTree tree(*plain.state().file);
  EXPECT_NE(tree.find_entry(key_entry_key(plain.state().table, keys::kByName, expected, number)), nullptr);
  ASSERT_EQ(plain.close(), 0);
}

// A fault part way through a BUILD (a record of the wrong length) abandons
// what the BUILD had done: the key as last committed is what the file holds.
TEST_F(IndexBuildTest, AFaultInsideABuildLeavesTheCommittedKey) {
  TableUser user;
  ASSERT_EQ(user.create(name()), 0);
  user.add_raw_all({{1, "A"}, {2, "B"}, {3, "C"}});
  user.options().full_build = true;
  ASSERT_EQ(build(user, keys::kById), 0);
  // Taken while the table is open, because the planted record's key needs the table number.
  const std::uint32_t table = user.state().table;
  ASSERT_EQ(user.close(), 0);
  // Puts a three-byte record straight into the closed file as record 999 of this table.
  testing_support::plant_entry(path(), PageEntry::from_parts(record_key(table, 999), Bytes(3, 0)));

  ASSERT_EQ(user.open(name()), 0);
  try {
    // full_build is still on, so the BUILD scans the records again. The bad one raises an
    // EngineFault instead of an error code, and getting past this call is a failure.
    build(user, keys::kById);
    ADD_FAILURE() << "the BUILD went through";
  } catch (const EngineFault& fault) {
    EXPECT_EQ(fault.status(), status::kRecordImageLength);
  }
  EXPECT_TRUE(user.state().damaged);
  ASSERT_EQ(user.close(), 0);
  // Opened again so that the counts come from the file and not from the state left by the fault.
  // The three entries of the first BUILD must be there in full.
  ASSERT_EQ(user.open(name()), 0);
  EXPECT_EQ(user.key_count(keys::kById), 3u);
  EXPECT_EQ(user.key_records(keys::kById).size(), 3u);
  ASSERT_EQ(user.close(), 0);
}

}  // namespace
}  // namespace brenvik::table
