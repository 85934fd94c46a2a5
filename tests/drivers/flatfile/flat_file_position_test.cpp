/*
 * Checks that zero-based 64-bit offsets and one-based 32-bit positions convert both ways, so 431
 * pairs with 432, and that offsets from UINT32_MAX up, like kNoPosition in the other direction,
 * give no value.
 */
#include "drivers/flatfile/flat_file_position.h"

#include <gtest/gtest.h>

#include <vector>

namespace brenvik::flatfile {
namespace {

TEST(FlatFilePosition, ConvertsWithoutCutting) {
  struct Case {
    std::uint64_t offset;
    std::optional<std::uint32_t> position;
  };
  const std::vector<Case> cases = {
      {0, 1u}, {431, 432u}, {UINT32_MAX - 1, UINT32_MAX}, {UINT32_MAX, std::nullopt}, {1ull << 40, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(position_of(c.offset), c.position);
    if (c.position) {
      EXPECT_EQ(offset_of(*c.position), c.offset);
    }
  }
  EXPECT_EQ(offset_of(kNoPosition), std::nullopt);
}

}  // namespace
}  // namespace brenvik::flatfile
