/*
 * Checks the run-length packer against exact byte streams and the unpacker against both good and
 * damaged ones. A stream alternates a literal count with its bytes and a repeat count for the last
 * literal byte, with counts in base-128 groups, low group first. Packing answers nothing when the
 * body has no run of at least four equal bytes, so a caller must be ready to keep the body as it
 * is. The unpacked length is not part of the stream and has to be passed in.
 */
#include "drivers/table/store/run_length.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "drivers/table/engine_fault_capture.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes repeated(std::size_t n, std::uint8_t b) { return Bytes(n, b); }

TEST(RunLength, ThousandZeroBytesPackToFiveBytes) {
  const Bytes body = repeated(1000, 0);
  const std::optional<Bytes> packed = pack_run_length(body);
  ASSERT_TRUE(packed.has_value());
  // Literal count 1, the zero, repeat count 999 in two base-128 groups
  // (0x67 with the continuation bit, then 7), final literal count 0.
  EXPECT_EQ(*packed, (Bytes{0x01, 0x00, 0xE7, 0x07, 0x00}));
  EXPECT_EQ(unpack_run_length(*packed, body.size()), body);
}

TEST(RunLength, BodyWithoutARunOfFourIsNotPacked) {
  // Three equal bytes are the longest run in these bodies. "aaabbbcccaaa" holds four such runs and
  // still does not qualify, so the number of runs does not matter.
  for (const char* s : {"", "a", "aaa", "aaabbbcccaaa", "abcabcabc"}) {
    EXPECT_FALSE(pack_run_length(text(s)).has_value()) << s;
  }
}

struct PackCase {
  const char* name;
  Bytes body;
  Bytes packed;
};

class RunLengthLayout : public testing::TestWithParam<PackCase> {};

// Both directions are checked against the fixed stream, because a round trip alone would pass if
// packer and unpacker shared the same mistake.
TEST_P(RunLengthLayout, PacksToTheExpectedStreamAndBack) {
  const PackCase& c = GetParam();
  const std::optional<Bytes> packed = pack_run_length(c.body);
  ASSERT_TRUE(packed.has_value());
  EXPECT_EQ(*packed, c.packed);
  EXPECT_EQ(unpack_run_length(*packed, c.body.size()), c.body);
}

// 0, 1, 0, 1, ...: no two neighbours equal.
Bytes alternating(std::size_t n) {
  Bytes b;
  for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i % 2));
  return b;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// In the last case 199 alternating bytes and the first 9 make 200 literals. 200 is 72 + 1 * 128,
// written as 0xC8 (72 with the continuation bit) and 0x01; the other four 9s are the repeat. The
// lambda makes each case's name part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Streams, RunLengthLayout,
    testing::Values(
        // A run of exactly the threshold.
        PackCase{"exact_threshold", text("aaaa"), {0x01, 'a', 0x03, 0x00}},
        // The literal segment ends with the run's first byte; the tail is a
        // final literal segment.
        PackCase{"literals_around_run", text("xaaaaay"), {0x02, 'x', 'a', 0x04, 0x01, 'y'}},
        PackCase{"two_runs", text("aaaabbbbb"), {0x01, 'a', 0x03, 0x01, 'b', 0x04, 0x00}},
        // A run of three stays literal.
        PackCase{"run_of_three_is_literal", text("aaaXbbbb"), {0x05, 'a', 'a', 'a', 'X', 'b', 0x03, 0x00}},
        // A repeat count of 128 needs a second group.
        PackCase{"repeat_needs_two_groups", repeated(129, 7), {0x01, 7, 0x80, 0x01, 0x00}},
        // A literal count of 200 needs a second group too.
        PackCase{"long_literal_segment", concat({alternating(199), repeated(5, 9)}),
                 concat({{0xC8, 0x01}, alternating(199), {9, 0x04, 0x00}})}),
    [](const testing::TestParamInfo<PackCase>& info) { return std::string(info.param.name); });

TEST(RunLength, RandomBodiesRoundTrip) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 300; ++round) {
    Bytes body;
    const int pieces = static_cast<int>(rng() % 40);
    for (int p = 0; p < pieces; ++p) {
      const auto value = static_cast<std::uint8_t>(rng() % 4);  // few values: many short runs
      // One piece in three may be up to 300 bytes long, which brings in counts of two groups; the
      // others have 1 to 4 bytes, around the threshold. Neighbouring pieces of the same value join
      // into one run.
      const std::size_t length = rng() % 3 == 0 ? 1 + rng() % 300 : 1 + rng() % 4;
      body.insert(body.end(), length, value);
    }
    std::optional<Bytes> packed = pack_run_length(body);
    // No run of four came up, so there is no stream to unpack.
    if (!packed) continue;
    ASSERT_EQ(unpack_run_length(*packed, body.size()), body) << "round " << round;
  }
}

struct UnpackFault {
  const char* name;
  Bytes packed;
  std::size_t unpacked_length;
  int status;
};

class RunLengthDamage : public testing::TestWithParam<UnpackFault> {};

// Faults while reading literals, or bytes left over at the end, raise 522; faults in a repeat
// raise 530. In 01 'a' 05 with length 3, one literal and five repeats would make six bytes, hence
// 530.
TEST_P(RunLengthDamage, RaisesItsStatus) {
  const UnpackFault& c = GetParam();
  EXPECT_EQ(fault_status([&] { unpack_run_length(c.packed, c.unpacked_length); }), c.status);
}

// FF FF FF FF 0F decodes to 4294967295, so comparing it with the space left must not overflow. A
// lone zero count may follow a repeat, but after literals that already fill the body it is a
// left-over byte and raises 522.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthDamage,
    testing::Values(
        UnpackFault{"literal_count_above_expected", {0x05, 'a', 'b', 'c', 'd', 'e'}, 2, 522},
        UnpackFault{"literal_bytes_cut_off", {0x03, 'a'}, 3, 522},
        UnpackFault{"literal_count_missing", {}, 1, 522},
        UnpackFault{"literal_count_cut_off", {0x81}, 200, 522},
        UnpackFault{"literal_count_of_six_groups", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 10, 522},
        UnpackFault{"huge_literal_count", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 10, 522},
        UnpackFault{"repeat_count_above_expected", {0x01, 'a', 0x05}, 3, 530},
        UnpackFault{"repeat_count_missing", {0x01, 'a'}, 3, 530},
        UnpackFault{"repeat_count_cut_off", {0x01, 'a', 0x80}, 3, 530},
        UnpackFault{"repeat_before_any_literal", {0x00, 0x03}, 3, 530},
        UnpackFault{"byte_left_after_repeat", {0x01, 'a', 0x02, 'z'}, 3, 522},
        UnpackFault{"two_bytes_left_after_repeat", {0x01, 'a', 0x02, 0x00, 0x00}, 3, 522},
        UnpackFault{"empty_count_after_literals", {0x02, 'a', 'b', 0x00}, 2, 522}),
    [](const testing::TestParamInfo<UnpackFault>& info) { return std::string(info.param.name); });

TEST(RunLength, StreamMayEndRightAfterARepeat) {
  // Without the packer's closing empty literal segment.
  EXPECT_EQ(unpack_run_length(Bytes{0x01, 'a', 0x02}, 3), text("aaa"));
  EXPECT_EQ(unpack_run_length(Bytes{0x01, 'a', 0x02, 0x00}, 3), text("aaa"));
  // An empty stream is valid for an empty body only; with length 1 the same stream raises 522 in
  // the damage cases.
  EXPECT_EQ(unpack_run_length(Bytes{}, 0), Bytes{});
}

}  // namespace
}  // namespace brenvik::table
