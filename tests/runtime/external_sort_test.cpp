#include "runtime/external_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "support/temp_dir.h"

namespace brenvik::runtime {
namespace {

using Element = std::vector<std::uint8_t>;

std::vector<Element> random_elements(std::size_t count, std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<Element> out(count, Element(size));
  for (auto& e : out) {
    // Few distinct leading bytes: many ties decided late, equal elements too.
    for (std::size_t i = 0; i < size; ++i) e[i] = static_cast<std::uint8_t>(i == 0 ? rng() % 3 : rng() % 4 * 85);
  }
  return out;
}

std::vector<Element> drain(ExternalSort& sort) {
  std::vector<Element> out;
  Element e(sort.element_size());
  while (sort.next(e)) out.push_back(e);
  return out;
}

// Memory only, spilled runs, and enough runs to need merge passes: all give
// the elements in unsigned byte order, none lost or repeated.
TEST(ExternalSort, OrdersLikeAnInMemorySort) {
  testing::TempDir dir;
  struct Case {
    std::size_t count;
    std::size_t size;
    std::size_t run_bytes;
    bool spills;
  };
  const std::vector<Case> cases = {
      {0, 5, 100, false},
      {1, 5, 100, false},
      {200, 7, 7 * 1000, false},
      {1000, 6, 6 * 50, true},     // 20 runs, one merge
      {5000, 5, 5 * 40, true},     // 125 runs: merged in passes of kMergeWidth
      {300, 9, 9, true},           // one element per run
  };
  std::uint32_t seed = 1;
  for (const Case& c : cases) {
    std::vector<Element> input = random_elements(c.count, c.size, seed++);
    ExternalSort sort(c.size, c.run_bytes, dir.path());
    for (const auto& e : input) sort.add(e);
    sort.finish();
    std::vector<Element> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drain(sort), expected) << c.count << " elements of " << c.size;
    EXPECT_EQ(sort.runs_written() > 0, c.spills);
    EXPECT_EQ(sort.count(), c.count);
  }
  // Every temporary folder went with its sort.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExternalSort, HighBytesSortAboveLowOnes) {
  ExternalSort sort(2, 4);
  for (Element e : {Element{0x80, 0}, Element{0x7F, 0xFF}, Element{0xFF, 0}, Element{0x00, 0x01}}) sort.add(e);
  sort.finish();
  EXPECT_EQ(drain(sort), (std::vector<Element>{{0x00, 0x01}, {0x7F, 0xFF}, {0x80, 0}, {0xFF, 0}}));
}

TEST(ExternalSort, RefusesMisuse) {
  EXPECT_THROW(ExternalSort(0), std::invalid_argument);
  EXPECT_THROW(ExternalSort(8, 4), std::invalid_argument);
  ExternalSort sort(3);
  EXPECT_THROW(sort.add(Element{1, 2}), std::invalid_argument);
  Element out(3);
  EXPECT_THROW(sort.next(out), std::logic_error);
  sort.finish();
  EXPECT_THROW(sort.add(Element{1, 2, 3}), std::logic_error);
}

TEST(ExternalSort, AFolderThatCannotHoldRunsIsAnError) {
  ExternalSort sort(4, 4, "/nonexistent-brenvik-folder");
  sort.add(Element{1, 2, 3, 4});
  EXPECT_THROW(sort.add(Element{1, 2, 3, 4}), ExternalSortError);
}

}  // namespace
}  // namespace brenvik::runtime
