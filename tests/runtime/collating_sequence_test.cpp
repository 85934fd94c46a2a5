// The collating sequence: the order text takes as key bytes, and case
// folding for NOCASE keys.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "runtime/collating_sequence.h"

namespace brenvik::runtime {
namespace {

std::vector<std::uint8_t> weights(const std::string& ansi, bool oem = false) {
  std::vector<std::uint8_t> bytes(ansi.begin(), ansi.end());
  to_collation_order(default_collating_sequence(), oem, bytes);
  return bytes;
}

TEST(CollatingSequence, OrderTablesArePermutations) {
  const CollationImage& image = default_collating_sequence();
  for (std::size_t table : {collation_layout::kAnsiOrder, collation_layout::kOemOrder}) {
    std::set<std::uint8_t> seen(image.begin() + static_cast<std::ptrdiff_t>(table),
                                image.begin() + static_cast<std::ptrdiff_t>(table + 256));
    EXPECT_EQ(seen.size(), 256u) << "table at " << table;
  }
}

// Each row sorts strictly ascending, in ANSI and, for text 850 has, in OEM.
TEST(CollatingSequence, DefaultOrderIsTheAlphabeticalOneUsersExpect) {
  struct Row {
    const char* what;
    std::vector<std::string> ascending;
    bool oem_too;
  };
  const Row rows[] = {
      {"zero fill and blank before text", {std::string("AB\0", 3), "AB ", "ABA"}, true},
      {"digits before letters", {"9", "A"}, true},
      {"case distinct but adjacent", {"A", "a", "B", "b"}, true},
      {"accents beside their base letter", {"e", "\xC9", "\xE9", "\xEB", "f"}, true},  // e É é ë f
      {"AE after the A forms", {"\xC5", "\xE5", "\xC6", "\xE6", "B"}, true},         // Å å Æ æ B
      {"c cedilla with c", {"c", "\xC7", "\xE7", "d"}, true},
      {"n tilde with n", {"n", "\xD1", "\xF1", "o"}, true},
      {"sharp s with s", {"s", "\xDF", "t"}, true},
      {"letters of 1252 only", {"S", "\x8A", "\x9A", "T"}, false},  // S Š š T
      // One weight per character: an accent counts where it stands.
      {"words", {"Cote", "Coter", "C\xF4te", "cote", "coter"}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (bool oem : {false, true}) {
      if (oem && !row.oem_too) continue;
      for (std::size_t i = 0; i + 1 < row.ascending.size(); ++i)
        EXPECT_LT(weights(row.ascending[i], oem), weights(row.ascending[i + 1], oem))
            << (oem ? "oem: " : "ansi: ") << i;
    }
  }
}

TEST(CollatingSequence, CaseMapsFoldLettersOnly) {
  const CollationImage& image = default_collating_sequence();
  struct Pair {
    std::uint8_t upper, lower;
  };
  for (Pair p : {Pair{'A', 'a'}, Pair{'Z', 'z'}, Pair{0xC0, 0xE0}, Pair{0xDE, 0xFE}, Pair{0x8A, 0x9A}, Pair{0x9F, 0xFF}}) {
    EXPECT_EQ(to_lower(image, p.upper), p.lower);
    EXPECT_EQ(to_upper(image, p.lower), p.upper);
  }
  for (std::uint8_t same : std::vector<std::uint8_t>{'1', ' ', 0xD7, 0xDF})
    EXPECT_EQ(to_lower(image, same), same);  // × and ß have no other case here
  // OEM: É (0x90) lowers to é (0x82).
  EXPECT_EQ(to_lower_oem(image, 0x90), 0x82);
  EXPECT_EQ(to_lower_oem(image, 'Q'), 'q');
}

// For an OEM table a character 850 lacks sorts as the '?' it is stored as,
// so keys built from the buffer and from the stored record agree.
TEST(CollatingSequence, OemOrderWeighsWhatTheTableStores) {
  ASSERT_FALSE(platform::ansi_has_oem('\x80'));  // the euro sign
  EXPECT_EQ(weights("\x80", true), weights("?", true));
  EXPECT_NE(weights("\x80", false), weights("?", false));
}

TEST(CollatingSequence, CurrentImageCanBeReplaced) {
  CollationImage reversed = default_collating_sequence();
  for (int b = 0; b < 256; ++b) reversed[collation_layout::kAnsiOrder + static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(255 - b);
  set_collating_sequence(reversed);
  EXPECT_EQ(access_collating_sequence(), reversed);
  set_collating_sequence(default_collating_sequence());
  EXPECT_EQ(access_collating_sequence(), default_collating_sequence());
}

}  // namespace
}  // namespace brenvik::runtime
