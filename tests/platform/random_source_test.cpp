/*
 * Draws random integers between two inclusive bounds, first from the system source and then from a
 * scripted one. random_between takes its values from a current source, which a scoped object
 * replaces and gives back at the end of its block. The scripted source records each request, so
 * tests can see the bounds that actually reached it.
 */
#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/fake_random_source.h"

namespace brenvik::platform {
namespace {

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(SystemRandomSource, DrawsStayWithinTheBoundsInEitherOrder) {
  struct Case {
    std::int64_t a, b;
  };
  // The pair kMin and kMax spans 2^64 values, a count that does not fit in 64 bits, so a plain
  // high - low + 1 would wrap to 0. Equal bounds leave 42 as the only possible answer.
  const Case cases[] = {{1, 6}, {6, 1}, {-5, 5}, {5, -5}, {42, 42}, {kMin, kMax}, {kMax, kMax - 1}};
  for (const Case& c : cases) {
    const std::int64_t low = std::min(c.a, c.b);
    const std::int64_t high = std::max(c.a, c.b);
    for (int i = 0; i < 200; ++i) {
      const std::int64_t value = random_between(c.a, c.b);
      ASSERT_GE(value, low) << c.a << ".." << c.b;
      ASSERT_LE(value, high) << c.a << ".." << c.b;
    }
  }
}

TEST(SystemRandomSource, ReachesBothBoundsOfASmallRange) {
  // Inclusive at both ends: 1000 draws of three values miss one with
  // probability below 1e-170.
  std::set<std::int64_t> seen;
  for (int i = 0; i < 1000; ++i) seen.insert(random_between(3, 1));
  EXPECT_EQ(seen, (std::set<std::int64_t>{1, 2, 3}));
}

TEST(SystemRandomSource, IsSafeToDrawFromManyThreads) {
  std::vector<std::thread> threads;
  // One slot per thread, so the counters need no lock; they are read only after every thread has
  // joined.
  std::vector<int> out_of_range(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&out_of_range, t] {
      for (int i = 0; i < 500; ++i) {
        const std::int64_t v = random_between(-10, 10);
        if (v < -10 || v > 10) ++out_of_range[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(out_of_range, std::vector<int>(4, 0));
}

TEST(ScopedRandomSource, InjectsAScriptThatSeesOrderedBounds) {
  EXPECT_EQ(&current_random_source(), &SystemRandomSource::instance());
  fakes::SequenceRandomSource script({4, 10, -3});
  {
    // From here to the closing brace, random_between draws from the script.
    ScopedRandomSource scope(script);
    EXPECT_EQ(random_between(1, 6), 4);
    EXPECT_EQ(random_between(20, 10), 10);  // reversed bounds arrive ordered
    EXPECT_EQ(random_between(-3, -3), -3);
    EXPECT_THROW(random_between(1, 6), std::logic_error);  // script exhausted
  }
  EXPECT_EQ(&current_random_source(), &SystemRandomSource::instance());
  // Four requests for three values: the bounds are noted even for the call that found the script
  // empty. The call with 20 and 10 appears as 10 and 20.
  const std::vector<std::pair<std::int64_t, std::int64_t>> expected{
      {1, 6}, {10, 20}, {-3, -3}, {1, 6}};
  EXPECT_EQ(script.requests(), expected);
}

TEST(ScopedRandomSource, AScriptedValueOutsideTheBoundsIsReported) {
  fakes::SequenceRandomSource script({7});
  ScopedRandomSource scope(script);
  // A scripted 7 for the range 1 to 6 throws instead of being clamped, so a wrong script cannot
  // pass unnoticed.
  EXPECT_THROW(random_between(1, 6), std::logic_error);
}

}  // namespace
}  // namespace brenvik::platform
