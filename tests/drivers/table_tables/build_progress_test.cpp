#include "drivers/table/tables/build_progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::table {
namespace {

TEST(BuildProgress, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    std::int32_t a, b, c, expected;
  };
  const std::vector<Case> cases = {
      {100, 1, 3, 33},  {100, 2, 3, 67},   {1, 1, 2, 1},     {-1, 1, 2, -1},   {1, -3, 2, -2},
      {5, 5, 0, -1},    {0x7FFFFFFF, 2, 1, -1},  // leaves 32 bits
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},  // the product may pass 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(mul_div(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(BuildProgress, MaskAndPercent) {
  // Interval 1 reports every 128 records; never set (0) gives -129, which a
  // counter going down from -1 meets only after wrapping round.
  EXPECT_EQ(progress_mask(1), 127);
  EXPECT_EQ(progress_mask(0), -129);
  EXPECT_EQ(progress_mask(100), 99 * 256 + 127);
  EXPECT_EQ(progress_mask(200), static_cast<std::int16_t>(199 * 256 + 127));
  struct Case {
    std::uint32_t pass, passes, processed, to_index;
    std::uint16_t expected;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, 10, 0},    {1, 1, 5, 10, 50},   {0, 1, 1, 3, 33},      {2, 4, 0, 10, 25},
      {2, 4, 10, 10, 50},  {3, 3, 1, 2, 83},    {1, 200, 5, 5, 0},     // too many passes for a share
      {1, 1, 5, 0, 0},     {1, 1, 12, 10, 100},                        // kept within 0 .. 100
      {1, 3, 4000000000u, 4000000000u, 33},                            // beyond MulDiv's arguments
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build_percent(c.pass, c.passes, c.processed, c.to_index), c.expected)
        << c.pass << "/" << c.passes << " " << c.processed << "/" << c.to_index;
  }
}

}  // namespace
}  // namespace brenvik::table
