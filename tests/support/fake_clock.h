#pragma once
// A clock that reads what the test set. Safe to read from threads the code
// under test starts while the test thread sets or advances it.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/clock.h"

namespace brenvik::fakes {

class FakeClock final : public platform::Clock {
 public:
  FakeClock() = default;

  std::int32_t hundredths_since_midnight() const override { return hundredths_.load(); }
  std::int64_t milliseconds() const override { return milliseconds_.load(); }
  std::chrono::system_clock::time_point wall_now() const override {
    return std::chrono::system_clock::time_point(
        std::chrono::system_clock::duration(wall_ticks_.load()));
  }

  void set_hundredths_since_midnight(std::int32_t value) { hundredths_.store(value); }
  void set_milliseconds(std::int64_t value) { milliseconds_.store(value); }
  void set_wall_now(std::chrono::system_clock::time_point value) {
    wall_ticks_.store(value.time_since_epoch().count());
  }

  // Moves all three readings forward; the time of day wraps at midnight.
  void advance(std::chrono::milliseconds step) {
    milliseconds_.fetch_add(step.count());
    wall_ticks_.fetch_add(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(step).count());
    const std::int64_t day = platform::kHundredthsPerDay;
    std::int32_t expected = hundredths_.load();
    std::int32_t next;
    do {
      next = static_cast<std::int32_t>(((expected + step.count() / 10) % day + day) % day);
    } while (!hundredths_.compare_exchange_weak(expected, next));
  }

 private:
  std::atomic<std::int32_t> hundredths_{0};
  std::atomic<std::int64_t> milliseconds_{0};
  std::atomic<std::chrono::system_clock::rep> wall_ticks_{0};
};

}  // namespace brenvik::fakes
