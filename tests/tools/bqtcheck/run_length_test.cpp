/*
 * Pins the exact bytes pack_run_length writes and checks that unpack_run_length restores the body
 * from them. A stream alternates a literal count with its bytes and a count of further copies of
 * the last literal, and closes with a literal segment that may be empty. The unpacker is told the
 * length to expect and reports a misfit in its error text.
 */
#include "bqtcheck/run_length.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::bqtcheck {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(RunLength, ThousandZeroBytesPackToFiveBytes) {
  const Bytes body(1000, 0);
  // Literal count 1, the zero, repeat 999 in base-128 (0xE7 0x07), final literal count 0.
  const Bytes expected = {0x01, 0x00, 0xE7, 0x07, 0x00};
  EXPECT_EQ(pack_run_length(body), expected);
  const UnpackResult back = unpack_run_length(expected, 1000);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.bytes, body);
}

// The packed bytes are expected even where packable is false: without a run the body becomes one
// literal segment, a byte longer here than the body itself.
struct PackCase {
  const char* name;
  Bytes body;
  bool packable;
  Bytes packed;
};

// A run's first byte travels as the last literal, so four equal bytes give repeat 3, and 129 nines
// give one literal and repeat 128, written 0x80 0x01.
TEST(RunLength, PacksRunsOfFourOrMore) {
  const std::vector<PackCase> cases = {
      {"three equal bytes are no run", {'a', 'b', 'b', 'b', 'c'}, false, {5, 'a', 'b', 'b', 'b', 'c'}},
      {"four equal bytes are a run", {'a', 'b', 'b', 'b', 'b', 'c'}, true, {2, 'a', 'b', 3, 1, 'c'}},
      {"run at the start", {7, 7, 7, 7, 7, 'x'}, true, {1, 7, 4, 1, 'x'}},
      {"run at the end leaves an empty final segment", {'x', 7, 7, 7, 7}, true, {2, 'x', 7, 3, 0}},
      {"two runs back to back", {1, 1, 1, 1, 2, 2, 2, 2}, true, {1, 1, 3, 1, 2, 3, 0}},
      {"repeat count of 128 takes two bytes", Bytes(129, 9), true, {1, 9, 0x80, 0x01, 0}},
      {"empty body", {}, false, {0}},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(has_packable_run(c.body), c.packable);
    EXPECT_EQ(pack_run_length(c.body), c.packed);
    const UnpackResult back = unpack_run_length(c.packed, c.body.size());
    EXPECT_EQ(back.error, "");
    EXPECT_EQ(back.bytes, c.body);
  }
}

struct UnpackErrorCase {
  const char* name;
  Bytes packed;
  std::size_t length;
  const char* error_part;
};

// Limits apply to what is still due, not to the whole length: with length 5, one literal leaves 4,
// so repeat 9 is reported against 4.
TEST(RunLength, RejectsStreamsThatDoNotFitTheLength) {
  const std::vector<UnpackErrorCase> cases = {
      {"literal count above the bytes expected", {5, 'a', 'b', 'c', 'd', 'e'}, 4, "literal count 5 exceeds the 4"},
      {"repeat count above the bytes expected", {1, 'a', 9}, 5, "repeat count 9 exceeds the 4"},
      {"literals run past the stream", {4, 'a', 'b'}, 4, "runs past the end"},
      {"stream ends before the length", {1, 'a', 1}, 5, "packed stream ends"},
      {"count never ends", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 5, "over-long count"},
      {"repeat before any byte", {0, 3}, 3, "before any literal"},
  };
  for (const UnpackErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    const UnpackResult result = unpack_run_length(c.packed, c.length);
    EXPECT_NE(result.error.find(c.error_part), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
