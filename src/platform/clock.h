#pragma once
// The process's clocks behind one interface, so that code which reads the time
// of day, measures intervals or stamps records can be run against a fake.
// The override is process-wide (not per thread): a test that installs a fake
// clock sees it in every thread the code under test starts.

#include <chrono>
#include <cstdint>

namespace brenvik::platform {

// 24 hours in hundredths of a second; the time of day lies in [0, this).
inline constexpr std::int32_t kHundredthsPerDay = 8'640'000;

class Clock {
 public:
  virtual ~Clock() = default;
  // Local time of day in 1/100 s since midnight: 0 .. kHundredthsPerDay - 1.
  virtual std::int32_t hundredths_since_midnight() const = 0;
  // Monotonic milliseconds from an arbitrary origin; only differences mean anything.
  virtual std::int64_t milliseconds() const = 0;
  // The calendar time now.
  virtual std::chrono::system_clock::time_point wall_now() const = 0;
};

class SystemClock final : public Clock {
 public:
  static SystemClock& instance();
  std::int32_t hundredths_since_midnight() const override;
  std::int64_t milliseconds() const override;
  std::chrono::system_clock::time_point wall_now() const override;
};

// The local time of day of `when` in hundredths since midnight, in the
// process's time zone (TZ). A leap second reads as second 59; a time the C
// library cannot convert reads as 0.
std::int32_t local_hundredths_since_midnight(std::chrono::system_clock::time_point when);

// The clock in force: the innermost ScopedClock's, else the system clock.
Clock& current_clock();

// Installs `clock` as the current clock for the scope's lifetime and restores
// the previous one after. Scopes must nest (destroy in reverse order). The
// clock must outlive the scope and be safe to read from any thread.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock);
  ~ScopedClock();
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

}  // namespace brenvik::platform
