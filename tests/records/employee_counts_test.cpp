// The payer's two counts, changed on the payer record as stored: a stale
// buffer, another station's changes, a payer that is gone, a count too large.

#include "records/employee_counts.h"

#include <vector>

#include "runtime/threads.h"
#include "support/dictionary_fixture.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;

class PayerCountsTest : public dictionary::testing::DictionaryTest {
 protected:
  PayerCountsTest() { EXPECT_EQ(payer().Open(), 0); }
  ~PayerCountsTest() override { payer().Close(); }

  dictionary::DictionaryFile& payer() { return file(RecordType::Payer); }
  std::int32_t add(std::int64_t on_file, std::int64_t slips) {
    EXPECT_EQ(payer().PrimeRecord(), 0);
    payer().Fields().set_integer("NUMBERONFILE", on_file);
    payer().Fields().set_integer("NUMBERSLIPST4E", slips);
    EXPECT_EQ(payer().Insert(), 0);
    return static_cast<std::int32_t>(payer().Fields().integer("AUTOINC"));
  }
  std::pair<std::int64_t, std::int64_t> stored(std::int32_t number) {
    payer().Fields().set_integer("AUTOINC", number);
    EXPECT_EQ(payer().TryFetch(payer().Key("KEYAUTOINC")), 0);
    return {payer().Fields().integer("NUMBERONFILE"), payer().Fields().integer("NUMBERSLIPST4E")};
  }
};

TEST_F(PayerCountsTest, TheChangeIsAddedToTheStoredCountsNotToTheBuffer) {
  const std::int32_t first = add(5, 3);
  const std::int32_t second = add(40, 40);
  // The buffer holds another payer, and stale counts.
  payer().Fields().set_integer("NUMBERONFILE", 0);
  EXPECT_EQ(change_payer_counts(payer(), first, 1, 1), 0);
  EXPECT_EQ(change_payer_counts(payer(), first, -1, -2), 0);
  EXPECT_EQ(change_payer_counts(payer(), first, 1, 0), 0);
  EXPECT_EQ(stored(first), (std::pair<std::int64_t, std::int64_t>{6, 2}));
  EXPECT_EQ(stored(second), (std::pair<std::int64_t, std::int64_t>{40, 40}));
  EXPECT_EQ(store_payer_counts(payer(), second, 3, 2), 0);
  EXPECT_EQ(stored(second), (std::pair<std::int64_t, std::int64_t>{3, 2}));
  EXPECT_EQ(stored(first), (std::pair<std::int64_t, std::int64_t>{6, 2}));
  EXPECT_TRUE(shown().empty());
}

TEST_F(PayerCountsTest, AGonePayerIsLeftAloneAndACountTooLargeIsRefusedWithAMessage) {
  const std::int32_t full = add(32767, 1);
  EXPECT_NE(change_payer_counts(payer(), full + 7, 1, 1), 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_NE(change_payer_counts(payer(), full, 1, 1), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "Range Error|The value of PYR:NUMBERONFILE must be in range 0 .. 32767."}));
  EXPECT_EQ(stored(full), (std::pair<std::int64_t, std::int64_t>{32767, 1}));
  // Nothing stays held: the payer can be changed again at once.
  EXPECT_EQ(change_payer_counts(payer(), full, -1, -1), 0);
  EXPECT_EQ(stored(full), (std::pair<std::int64_t, std::int64_t>{32766, 0}));
  // A count is never taken below no employees at all.
  EXPECT_EQ(change_payer_counts(payer(), full, 0, -1), 0);
  EXPECT_EQ(stored(full), (std::pair<std::int64_t, std::int64_t>{32766, 0}));
}

// Two stations (threads with their own file objects) adding employees of one
// payer at once: every change is counted.
TEST_F(PayerCountsTest, TwoStationsChangingOnePayerLoseNoCount) {
  const std::int32_t number = add(0, 0);
  constexpr int kChanges = 25;
  std::vector<int> threads;
  std::vector<int> failures(2, 0);
  for (int station = 0; station < 2; ++station) {
    threads.push_back(runtime::start_thread([&, station] {
      dictionary::InitDictionary();
      dictionary::DictionaryFile& p = dictionary::thread_dictionary().file(RecordType::Payer);
      if (p.Open() != 0) ++failures[static_cast<std::size_t>(station)];
      for (int i = 0; i < kChanges; ++i)
        if (change_payer_counts(p, number, 1, station) != 0) ++failures[static_cast<std::size_t>(station)];
      p.Close();
      dictionary::KillDictionary();
    }));
  }
  for (int t : threads) runtime::join_thread(t);
  EXPECT_EQ(failures, (std::vector<int>{0, 0}));
  EXPECT_EQ(stored(number), (std::pair<std::int64_t, std::int64_t>{2 * kChanges, kChanges}));
  expect_sound_table_files(data.path());
}

}  // namespace
}  // namespace brenvik::records
