// Hostile bytes never crash or hang the checker (the sanitizer build watches
// for reads outside a buffer), and damage to fields every reader depends on
// is always reported.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bqtcheck/check_table_file.h"
#include "table_fixture.h"

namespace brenvik::bqtcheck {
namespace {

using namespace fixture;

// Every cut of a sound file whose data reach its end is damaged.
TEST(HostileFiles, EveryTruncationIsReported) {
  const Bytes file = build(two_levels());
  for (std::size_t length = 1; length < file.size(); ++length) {
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(check_table_bytes(cut).empty()) << "cut at " << length;
  }
}

// Any change to a page's 13-byte header or to its 0xB0 tail is reported;
// changes elsewhere (free counters, data bytes) must at least not crash.
TEST(HostileFiles, ByteDamageNeverCrashesAndPageHeadersAreGuarded) {
  const Bytes file = build(two_levels());
  const std::vector<std::size_t> page_starts = {block_offset(0), block_offset(1), block_offset(2)};
  const std::vector<std::size_t> stored_lengths = {26, 21 + 12, 275};
  auto guarded = [&](std::size_t at) {
    for (std::size_t i = 0; i < page_starts.size(); ++i) {
      const std::size_t start = page_starts[i];
      const std::size_t image_end = start + (stored_lengths[i] + 255) / 256 * 256;
      if (at >= start && at < start + 13) return true;
      if (at >= start + stored_lengths[i] && at < image_end) return true;
    }
    return false;
  };
  for (std::size_t at = 0; at < file.size(); ++at) {
    for (const std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80},
                                     static_cast<std::uint8_t>(file[at] + 1)}) {
      if (value == file[at]) continue;
      Bytes damaged = file;
      damaged[at] = value;
      const std::vector<Problem> problems = check_table_bytes(damaged);
      if (guarded(at)) {
        EXPECT_FALSE(problems.empty()) << "byte " << at << " set to " << int{value};
      }
    }
  }
}

// A tall chain of interior pages that ends in a cycle, and huge regions the
// file does not hold: bounded work and a report.
TEST(HostileFiles, DeepOrHugeStructuresAreBounded) {
  struct Case {
    const char* name;
    Bytes file;
  };
  std::vector<Case> cases;
  {
    // 250 interior pages, each with the LowEntry copy pointing to the next; the last points back to the first.
    constexpr std::uint32_t kPages = 250;
    TableSpec t;
    t.regions = {{1, 0, kPages}};
    for (std::uint32_t b = 0; b < kPages; ++b) {
      PageSpec page{.level = static_cast<std::uint8_t>(kPages - b),
                    .count = 1,
                    .estimate = 13 + 9,
                    .children = {(b + 1) % kPages},
                    .body = kLowEntry,
                    .unpacked_body = 0};
      t.pages.push_back({b, page});
    }
    cases.push_back({"chain ending in a cycle", build(t)});
  }
  {
    Bytes file = build(one_leaf());
    set_u32(file, 272 + 4 * 59, 0xFFFFFFFF);  // region 59 reaching the end of the block numbers
    set_u32(file, 32 + 4 * 59, 0xFFFFFFFF - 59 * 1000);
    cases.push_back({"region far beyond the file", file});
  }
  {
    Bytes file = build(one_leaf());
    set_u16(file, block_offset(0) + 10, 0xFFFF);  // count far above the entries
    set_u16(file, block_offset(0) + 6, 0xFFFF);   // and an unpacked length far above the page
    file[block_offset(0) + 12] = 7;               // as an interior page: a child list of 65535 entries
    cases.push_back({"counts and lengths at their maximum", file});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(check_table_bytes(c.file).empty());
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
