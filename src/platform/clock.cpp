/*
 * Supplies time of day, intervals and calendar time from the system, or from whichever clock a
 * ScopedClock has put into one process-wide atomic pointer. A caller that keeps the reference from
 * current_clock() does not follow later installs.
 */
#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <ctime>

namespace brenvik::platform {
namespace {

std::atomic<Clock*> installed_clock{nullptr};

}  // namespace

SystemClock& SystemClock::instance() {
  static SystemClock clock;
  return clock;
}

std::int32_t SystemClock::hundredths_since_midnight() const {
  return local_hundredths_since_midnight(wall_now());
}

// Read from the steady clock, so setting the system time cannot make a measured interval jump or
// turn negative.
std::int64_t SystemClock::milliseconds() const {
  using namespace std::chrono;
  return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::system_clock::time_point SystemClock::wall_now() const {
  return std::chrono::system_clock::now();
}

std::int32_t local_hundredths_since_midnight(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // floor, not truncation: 10 ms before the epoch is 23:59:59.99 of the day before.
  const auto whole_seconds = floor<seconds>(when);
  const auto rest_ms = duration_cast<std::chrono::milliseconds>(when - whole_seconds).count();
  const std::time_t t = static_cast<std::time_t>(whole_seconds.time_since_epoch().count());
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  // tm_sec may be 60 in a leap second; capped, the last reading of a day is 86399 * 100 + 99 =
  // 8639999, one below kHundredthsPerDay.
  const int second = std::min(local.tm_sec, 59);
  return ((local.tm_hour * 60 + local.tm_min) * 60 + second) * 100 +
         static_cast<std::int32_t>(rest_ms / 10);
}

Clock& current_clock() {
  // Acquire pairs with the release in ScopedClock, so a thread that sees the pointer also sees the
  // clock's construction.
  Clock* clock = installed_clock.load(std::memory_order_acquire);
  return clock != nullptr ? *clock : SystemClock::instance();
}

ScopedClock::ScopedClock(Clock& clock)
    : previous_(installed_clock.exchange(&clock, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() { installed_clock.store(previous_, std::memory_order_release); }

}  // namespace brenvik::platform
