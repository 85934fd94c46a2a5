// NEXT and PREVIOUS step from the entry the last step found, within its leaf,
// while another block on the same file adds, renames and deletes records
// around the walk and the cache is dropped now and then. Every step must
// land where a model of the table says: the entry after (or before) the
// position, whatever happened to the leaf the walk stood in.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "drivers/table/store/entry_keys.h"
#include "records_fixture.h"

namespace brenvik::table {
namespace {

namespace keys = testing_support::keys;

class WalkFixture : public testing_support::RecordsFixture {
 protected:
  // Eight capital letters: every collating sequence sorts them alike.
  std::string random_name() {
    std::string name(8, 'A');
    for (char& c : name) c = static_cast<char>('A' + rng_() % 26);
    return name;
  }
  void add(std::int32_t id) {
    const std::string name = random_name();
    other_.fill(id, name);
    ASSERT_EQ(other_.add(), 0);
    by_record_[other_.state().current_record] = {name, id};
  }

  std::mt19937 rng_{31};
  testing_support::TableUser other_;
  // record number -> (name, id)
  std::map<std::uint32_t, std::pair<std::string, std::int32_t>> by_record_;
};

TEST_F(WalkFixture, StepsLandWhereTheModelSaysWhileTheTableChanges) {
  other_.attach(*file_, table_);
  std::int32_t next_id = 1;
  // Enough records for many leaves in the record order and in the key's.
  for (int i = 0; i < 1200; ++i) add(next_id++);

  for (const bool by_name : {false, true}) {
    SCOPED_TRACE(by_name ? "by name" : "in record order");
    // The walk's position as the model orders it.
    using Place = std::pair<std::string, std::uint32_t>;
    auto place_of = [&](std::uint32_t record) {
      return by_name ? Place{by_record_.at(record).first, record} : Place{std::string(), record};
    };
    std::map<Place, std::int32_t> m;
    for (const auto& [record, row] : by_record_) m[place_of(record)] = row.second;
    set_position(user_.block(), by_name ? position_mode::kKeyStart : position_mode::kFileStart,
                 by_name ? &user_.key(keys::kByName) : nullptr, 0);
    std::optional<Place> at;  // none: before the first
    for (int step = 0; step < 2000; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      const unsigned what = rng_() % 16;
      if (what == 0) {
        add(next_id);
        m[place_of(other_.state().current_record)] = next_id++;
      } else if (what == 1 && by_record_.size() > 10) {
        auto victim = std::next(by_record_.begin(), static_cast<long>(rng_() % by_record_.size()));
        ASSERT_EQ(other_.get(victim->first), 0);
        ASSERT_EQ(other_.erase(), 0);
        m.erase(place_of(victim->first));
        by_record_.erase(victim);
      } else if (what == 2) {
        auto renamed = std::next(by_record_.begin(), static_cast<long>(rng_() % by_record_.size()));
        ASSERT_EQ(other_.get(renamed->first), 0);
        m.erase(place_of(renamed->first));
        renamed->second.first = random_name();
        m[place_of(renamed->first)] = renamed->second.second;
        other_.set_name(renamed->second.first);
        ASSERT_EQ(other_.put(), 0);
      } else if (what == 3) {
        file_->drop_cache();
      } else {
        // Mostly forward, so the walk crosses leaves; backward now and then.
        const bool forward = what != 4;
        std::optional<std::int32_t> expected;
        std::optional<Place> lands;
        if (forward) {
          auto it = at ? m.upper_bound(*at) : m.begin();
          if (it != m.end()) expected = it->second, lands = it->first;
        } else if (at) {
          auto it = m.lower_bound(*at);
          if (it != m.begin()) expected = std::prev(it)->second, lands = std::prev(it)->first;
        }
        if (!forward && !at) continue;  // before the first, PREVIOUS would wrap to the end
        const int answer = forward ? user_.next() : user_.previous();
        if (!expected) {
          ASSERT_EQ(answer, kRecordNotAvailable);
          set_position(user_.block(), by_name ? position_mode::kKeyStart : position_mode::kFileStart,
                       by_name ? &user_.key(keys::kByName) : nullptr, 0);
          at.reset();
          continue;
        }
        ASSERT_EQ(answer, 0);
        ASSERT_EQ(user_.id(), *expected);
        at = lands;
      }
    }
  }
  other_.detach();
  EXPECT_EQ(checker_problems(), "");
}

}  // namespace
}  // namespace brenvik::table
