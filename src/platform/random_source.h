#pragma once
// The process's source of random numbers behind one interface, so that code
// which draws numbers can be run against a scripted sequence. As with the
// clock, the override is process-wide.

#include <cstdint>
#include <mutex>
#include <random>

namespace brenvik::platform {

class RandomSource {
 public:
  virtual ~RandomSource() = default;
  // A number in [min(a, b), max(a, b)], both bounds included; the bounds may
  // come in either order.
  std::int64_t random_between(std::int64_t a, std::int64_t b) {
    return a <= b ? draw(a, b) : draw(b, a);
  }

 protected:
  // A number in [low, high]; low <= high always holds here.
  virtual std::int64_t draw(std::int64_t low, std::int64_t high) = 0;
};

// Uniform draws from one engine seeded from std::random_device; safe to call
// from any thread (the engine is guarded by a mutex).
class SystemRandomSource final : public RandomSource {
 public:
  SystemRandomSource();
  static SystemRandomSource& instance();

 protected:
  std::int64_t draw(std::int64_t low, std::int64_t high) override;

 private:
  std::mutex mutex_;
  std::mt19937_64 engine_;
};

// The source in force: the innermost ScopedRandomSource's, else the system one.
RandomSource& current_random_source();

// Shorthand for current_random_source().random_between(a, b).
std::int64_t random_between(std::int64_t a, std::int64_t b);

// Installs `source` for the scope's lifetime, restoring the previous one after.
// Scopes must nest. The source must outlive the scope.
class ScopedRandomSource {
 public:
  explicit ScopedRandomSource(RandomSource& source);
  ~ScopedRandomSource();
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

 private:
  RandomSource* previous_;
};

}  // namespace brenvik::platform
