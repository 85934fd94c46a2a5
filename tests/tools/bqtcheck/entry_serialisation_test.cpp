/*
 * Checks how the entries of a page are turned into bytes and back. An entry is written as a flag
 * byte, those lengths that differ from the entry before, and the bytes not shared with it, so each
 * one can be read only after its predecessor. One test goes both ways, one looks at the limit of
 * the shared count, and one feeds the parser bodies written by hand that break the rules.
 */
#include "bqtcheck/entry_serialisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::bqtcheck {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Key and data lie in one byte string without a separator; key_length alone tells where the data
// begins.
Entry entry(const std::string& key, const std::string& data) {
  Entry e;
  e.bytes.assign(key.begin(), key.end());
  e.bytes.insert(e.bytes.end(), data.begin(), data.end());
  e.key_length = static_cast<std::uint16_t>(key.size());
  return e;
}

TEST(EntrySerialisation, EqualLengthsStoreOnlyTheFlagAndUnsharedBytes) {
  const std::vector<Entry> entries = {entry("", ""), entry("AB", "x"), entry("AC", "y")};
  // The empty entry takes 5 bytes: flag 0xC0 and two lengths of 0. "AB" writes both lengths
  // because they changed to 3 and 2. "AC" has the same lengths and shares "A", so its flag is just
  // 0x01.
  const Bytes expected = {0xC0, 0, 0, 0, 0, 0xC0, 3, 0, 2, 0, 'A', 'B', 'x', 0x01, 'C', 'y'};
  EXPECT_EQ(serialise_entries(entries), expected);
  const ParsedEntries parsed = parse_entries(expected, 3);
  EXPECT_FALSE(parsed.failed);
  EXPECT_TRUE(parsed.faults.empty());
  ASSERT_EQ(parsed.entries.size(), 3u);
  EXPECT_EQ(parsed.entries[2].bytes, (Bytes{'A', 'C', 'y'}));
  EXPECT_EQ(parsed.entries[2].key_length, 2);
}

TEST(EntrySerialisation, SharedPrefixIsLimitedTo63) {
  // 70 common bytes are more than the six low bits of the flag can count.
  const std::string common(70, 'k');
  const std::vector<Entry> entries = {entry(common + "a", ""), entry(common + "b", "")};
  const Bytes out = serialise_entries(entries);
  // First entry: flag, lengths 71/71, 71 bytes; second: flag 63 only, then 71 - 63 bytes.
  ASSERT_EQ(out.size(), 5u + 71u + 1u + 8u);
  // The first entry takes 5 + 71 bytes, so the second flag is at 76. The seven shared bytes beyond
  // 63 are written out again before the "b".
  EXPECT_EQ(out[76], 63);
  EXPECT_EQ(Bytes(out.begin() + 77, out.end()), Bytes({'k', 'k', 'k', 'k', 'k', 'k', 'k', 'b'}));
}

struct ParseFaultCase {
  const char* name;
  Bytes body;
  std::size_t count;
  // True where the body cannot be read to a proper end, false where the entries can be read but
  // are stored with more bytes than needed.
  bool fatal;
  const char* what_part;
};

TEST(EntrySerialisation, ReportsBodiesThatBreakTheRules) {
  const std::vector<ParseFaultCase> cases = {
      {"first entry without total length", {0x40, 0, 0}, 1, true, "no total length"},
      {"first entry without key length", {0x80, 0, 0}, 1, true, "no key length"},
      {"key longer than the entry", {0xC0, 1, 0, 2, 0, 'a'}, 1, true, "exceeds the total length"},
      {"shares more than the previous entry holds", {0xC0, 1, 0, 1, 0, 'a', 0x02}, 2, true, "leading bytes"},
      {"count above the entries present", {0xC0, 0, 0, 0, 0}, 2, true, "end after 1 of the 2"},
      {"bytes left after the counted entries", {0xC0, 0, 0, 0, 0, 0x00}, 1, true, "not at its end"},
      {"total length written though equal", {0xC0, 1, 0, 1, 0, 'a', 0x80, 1, 0, 'b'}, 2, false, "total length 1 is written"},
      {"key length written though equal", {0xC0, 1, 0, 1, 0, 'a', 0x40, 1, 0, 'b'}, 2, false, "key length 1 is written"},
      {"shared count below the possible one", {0xC0, 2, 0, 2, 0, 'a', 'b', 0x00, 'a', 'c'}, 2, false,
       "shared count 0 where 1"},
  };
  for (const ParseFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ParsedEntries parsed = parse_entries(c.body, c.count);
    EXPECT_EQ(parsed.failed, c.fatal);
    // Has to stop the test when there is no fault, as front() needs a vector that is not empty.
    ASSERT_FALSE(parsed.faults.empty());
    EXPECT_NE(parsed.faults.front().what.find(c.what_part), std::string::npos) << parsed.faults.front().what;
  }
}

}  // namespace
}  // namespace brenvik::bqtcheck
