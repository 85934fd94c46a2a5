/*
 * Checks how a point in time becomes hundredths of a second since local midnight, what ranges the
 * real clock keeps, and how a fake clock takes its place and is moved by hand. The time zone and
 * the current clock both belong to the whole process, so each is changed only through a scope
 * object that puts the former value back. Tests that ran at the same time in one process would
 * therefore disturb each other.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "support/fake_clock.h"

namespace brenvik::platform {
namespace {

using namespace std::chrono;
using std::chrono::milliseconds;

// Sets TZ for the scope; the conversion must follow the process's time zone.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied into a string before setenv, which may invalidate the pointer getenv returned. An
    // unset variable leaves `previous_` empty, and the destructor then unsets it again.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // The C library keeps the zone it last read, so it must be told to read TZ again, here and
    // after the value is put back.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

// The day and time are taken as UTC; the zone comes in only when the result is converted.
system_clock::time_point at(sys_days day, hours h, minutes m, seconds s, milliseconds ms) {
  return system_clock::time_point(day) + h + m + s + ms;
}

TEST(LocalHundredths, FollowTheTimeZoneAndFloorBelowTheHundredth) {
  constexpr sys_days kDay = 2015y / March / 2;
  struct Case {
    const char* zone;
    system_clock::time_point when;
    std::int32_t expected;
  };
  // 13:05:07.899 gives 13 * 360,000 + 5 * 6,000 + 700 + 89 = 4,710,789, with the last 9 ms
  // dropped.
  const Case cases[] = {
      {"UTC0", at(kDay, 0h, 0min, 0s, 0ms), 0},
      {"UTC0", at(kDay, 13h, 5min, 7s, 899ms), 4'710'789},
      {"UTC0", at(kDay, 23h, 59min, 59s, 999ms), kHundredthsPerDay - 1},
      {"UTC0", at(kDay, 0h, 0min, 0s, 9ms), 0},  // 9 ms is not yet a hundredth
      // Five hours west of UTC: 13:05 UTC is 08:05 local.
      {"EST5", at(kDay, 13h, 5min, 7s, 890ms), 8 * 360'000 + 5 * 6'000 + 789},
      // Before the epoch the second is floored, not truncated toward zero.
      {"UTC0", system_clock::time_point(sys_days(1970y / January / 1)) - 10ms,
       kHundredthsPerDay - 1},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(local_hundredths_since_midnight(c.when), c.expected)
        << c.zone << " " << c.when.time_since_epoch().count();
  }
}

TEST(SystemClock, ReadsLieInTheirRanges) {
  SystemClock& clock = SystemClock::instance();
  const std::int32_t time_of_day = clock.hundredths_since_midnight();
  EXPECT_GE(time_of_day, 0);
  EXPECT_LT(time_of_day, kHundredthsPerDay);

  const std::int64_t first = clock.milliseconds();
  const std::int64_t second = clock.milliseconds();
  EXPECT_LE(first, second);  // monotonic: never goes back

  // The two readings are taken one after the other and may differ either way, so the size of the
  // gap is compared, with generous room.
  const auto difference = clock.wall_now() - system_clock::now();
  EXPECT_LT(duration_cast<seconds>(difference < system_clock::duration::zero() ? -difference
                                                                               : difference),
            60s);
}

TEST(CurrentClock, ScopedFakesNestAndAreSeenByOtherThreads) {
  EXPECT_EQ(&current_clock(), &SystemClock::instance());
  fakes::FakeClock outer;
  outer.set_milliseconds(1000);
  {
    ScopedClock outer_scope(outer);
    EXPECT_EQ(current_clock().milliseconds(), 1000);
    {
      fakes::FakeClock inner;
      inner.set_milliseconds(7);
      ScopedClock inner_scope(inner);
      EXPECT_EQ(&current_clock(), &inner);
    }
    // Leaving a scope brings back the clock that was current before it, not the system clock, so
    // scopes have to end in reverse order.
    EXPECT_EQ(&current_clock(), &outer);

    std::int64_t seen_elsewhere = 0;
    // The join comes before the value is read, so a plain integer will do. The new thread sees the
    // fake because the current clock is not kept per thread.
    std::thread([&] { seen_elsewhere = current_clock().milliseconds(); }).join();
    EXPECT_EQ(seen_elsewhere, 1000);
  }
  EXPECT_EQ(&current_clock(), &SystemClock::instance());
}

TEST(FakeClock, AdvanceMovesEveryReadingAndWrapsAtMidnight) {
  fakes::FakeClock clock;
  clock.set_hundredths_since_midnight(kHundredthsPerDay - 50);  // 23:59:59.50
  clock.set_milliseconds(100);
  clock.set_wall_now(system_clock::time_point(sys_days(2015y / December / 31)));

  // 1500 ms is 150 hundredths: from 50 before midnight the time of day wraps to 100, while the
  // other two readings simply grow by 1500 ms.
  clock.advance(1500ms);

  EXPECT_EQ(clock.hundredths_since_midnight(), 100);  // 00:00:01.00
  EXPECT_EQ(clock.milliseconds(), 1600);
  EXPECT_EQ(clock.wall_now(), system_clock::time_point(sys_days(2015y / December / 31)) + 1500ms);
}

}  // namespace
}  // namespace brenvik::platform
