// The crash model itself: if it replayed the wrong bytes, or lost writes that
// a flush had confirmed, every crash test above it would prove nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "drivers/table_journal/crash_image.h"

namespace brenvik::table::crash {
namespace {

IoOp write_op(const std::string& file, std::uint64_t offset, std::size_t size, std::uint8_t fill) {
  return {IoOp::Kind::write, file, offset, Bytes(size, fill)};
}
IoOp flush_op(const std::string& file) { return {IoOp::Kind::flush, file, 0, {}}; }

// Two files written in turn; x is flushed after its first write only.
std::vector<IoOp> sample_ops() {
  return {write_op("x", 0, 128, 1), flush_op("x"), write_op("y", 64, 192, 2), write_op("x", 64, 64, 3),
          flush_op("y"), write_op("x", 256, 64, 4), {IoOp::Kind::truncate, "y", 128, {}}};
}

TEST(CrashModel, PrefixesTornWritesAndLostWritesGiveTheseBytes) {
  const FileImages start{{"x", Bytes(64, 9)}, {"y", {}}};
  const std::vector<IoOp> ops = sample_ops();
  struct Case {
    const char* what;
    CrashCut cut;
    Bytes x;
    Bytes y;
  };
  auto bytes = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> runs) {
    Bytes out;
    for (auto [n, b] : runs) out.insert(out.end(), n, b);
    return out;
  };
  const std::vector<Case> cases{
      {"nothing reached the disk", {0, 0, {}}, Bytes(64, 9), {}},
      {"the first write, torn after one unit", {0, 1, {}}, Bytes(64, 1), {}},
      {"the first write and its flush", {2, 0, {}}, Bytes(128, 1), {}},
      {"a write past the end leaves a hole of zeros", {3, 0, {}}, Bytes(128, 1), bytes({{64, 0}, {192, 2}})},
      {"an overwrite in the middle", {4, 0, {}}, bytes({{64, 1}, {64, 3}}), bytes({{64, 0}, {192, 2}})},
      {"everything, the truncation included", {7, 0, {}}, bytes({{64, 1}, {64, 3}, {128, 0}, {64, 4}}),
       bytes({{64, 0}, {64, 2}})},
      {"lost unflushed writes of x", {6, 0, {3, 5}}, Bytes(128, 1), bytes({{64, 0}, {192, 2}})},
  };
  for (const Case& c : cases) {
    const FileImages files = materialise(start, ops, c.cut);
    EXPECT_EQ(files.at("x"), c.x) << c.what;
    EXPECT_EQ(files.at("y"), c.y) << c.what;
  }
}

TEST(CrashModel, CutsCoverEveryPointAndLoseOnlyUnconfirmedWrites) {
  const std::vector<IoOp> ops = sample_ops();
  std::mt19937 rng(3);
  const std::vector<CrashCut> cuts = crash_cuts(ops, rng, 8);
  for (std::size_t applied = 0; applied <= ops.size(); ++applied) {
    EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [&](const CrashCut& c) {
      return c.applied == applied && c.torn_units == 0 && c.lost.empty();
    })) << "no plain cut after " << applied;
  }
  // The 192-byte write (3 units) gets a one-unit torn variant; 64-byte ones
  // cannot tear.
  EXPECT_TRUE(std::any_of(cuts.begin(), cuts.end(), [](const CrashCut& c) { return c.applied == 2 && c.torn_units == 1; }));
  EXPECT_FALSE(std::any_of(cuts.begin(), cuts.end(), [](const CrashCut& c) { return c.applied == 3 && c.torn_units > 0; }));
  bool some_lost = false;
  for (const CrashCut& cut : cuts) {
    for (std::size_t i : cut.lost) {
      some_lost = true;
      ASSERT_LT(i, cut.applied);
      EXPECT_EQ(ops[i].kind, IoOp::Kind::write);
      // Op 0 was confirmed by x's flush, op 2 (y) by y's flush at op 4.
      EXPECT_NE(i, 0u) << describe(cut, ops);
      if (cut.applied > 4) {
        EXPECT_NE(i, 2u) << describe(cut, ops);
      }
    }
  }
  EXPECT_TRUE(some_lost);
}

}  // namespace
}  // namespace brenvik::table::crash
