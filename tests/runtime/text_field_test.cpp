/*
 * Runs tables of inputs and expected bytes through the functions that store text in fixed-size
 * fields, read it back, clip it and upper-case it. Two storage forms are covered: strings padded
 * with blanks to the full width, and strings that give up their last byte to a NUL. The assign
 * tables write through GuardedField, so a case checks the returned flag, the stored bytes and the
 * neighbours on both sides. The flag tells whether something other than blanks was lost, not
 * whether the value was short enough.
 */
#include "runtime/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// A field with guard bytes on both sides, so that a write past either end shows.
struct GuardedField {
  explicit GuardedField(std::size_t n) : bytes(n + 2, '#') {}
  // Leaves out both guards. With n = 0 the string is "##" and the span is empty. It points into
  // `bytes`, so it must not outlive this object.
  std::span<char> field() { return {bytes.data() + 1, bytes.size() - 2}; }
  std::string stored() const { return bytes.substr(1, bytes.size() - 2); }
  bool guards_intact() const { return bytes.front() == '#' && bytes.back() == '#'; }
  // One guard, n field bytes, one guard. The field starts out as '#' too, so a byte that an assign
  // forgets to write shows up in stored().
  std::string bytes;
};

TEST(TextField, StringAssignPadsAndReportsCuts) {
  // `fitted` is the expected return value. Into 5 bytes, "abcdef" loses a letter and gives false,
  // while "abcde   " loses three bytes and still gives true.
  struct Case {
    std::size_t size;
    std::string value;
    std::string stored;
    bool fitted;
  };
  const std::vector<Case> cases = {
      {5, "ab", "ab   ", true},
      {5, "abcde", "abcde", true},
      {5, "", "     ", true},
      {5, "abcdef", "abcde", false},
      {5, "abcde   ", "abcde", true},     // only blanks cut
      {5, "abcde  x", "abcde", false},    // a letter behind the blanks
      {3, std::string("a\0b", 3), std::string("a\0b", 3), true},  // NUL is data here
      {0, "", "", true},
      {0, "x", "", false},
      {0, "  ", "", true},
  };
  for (const Case& c : cases) {
    GuardedField f(c.size);
    EXPECT_EQ(assign_string(f.field(), c.value), c.fitted) << "'" << c.value << "' into " << c.size;
    EXPECT_EQ(f.stored(), c.stored) << "'" << c.value << "' into " << c.size;
    EXPECT_TRUE(f.guards_intact());
  }
}

TEST(TextField, StringReassignClearsTheOldTail) {
  // "longer" fills all six bytes, so the second assign has to overwrite "nger" with blanks or the
  // old text would show behind "ab".
  GuardedField f(6);
  assign_string(f.field(), "longer");
  assign_string(f.field(), "ab");
  EXPECT_EQ(string_value(f.field()), "ab    ");
  EXPECT_EQ(string_clipped(f.field()), "ab");
}

TEST(TextField, CstringAssignTerminatesZeroFillsAndReportsCuts) {
  // A field of n bytes holds at most n-1 bytes of text. Size 1 therefore stores just the NUL, and
  // size 0 has no room even for that, yet an empty value still counts as fitting.
  struct Case {
    std::size_t size;
    std::string value;
    std::string stored;
    bool fitted;
  };
  const std::vector<Case> cases = {
      {5, "ab", std::string("ab\0\0\0", 5), true},
      {5, "abcd", std::string("abcd\0", 5), true},
      {5, "abcde", std::string("abcd\0", 5), false},  // room for n-1 bytes only
      {5, "abcd ", std::string("abcd\0", 5), true},    // only a blank cut
      {5, "", std::string(5, '\0'), true},
      {5, std::string("ab\0cd", 5), std::string("ab\0\0\0", 5), false},  // NUL ends it
      {5, "a b ", std::string("a b \0", 5), true},     // blanks inside are kept
      {1, "", std::string(1, '\0'), true},
      {1, "x", std::string(1, '\0'), false},
      {0, "", "", true},
      {0, "x", "", false},
  };
  for (const Case& c : cases) {
    GuardedField f(c.size);
    EXPECT_EQ(assign_cstring(f.field(), c.value), c.fitted) << "'" << c.value << "' into " << c.size;
    EXPECT_EQ(f.stored(), c.stored) << "'" << c.value << "' into " << c.size;
    EXPECT_TRUE(f.guards_intact());
  }
}

TEST(TextField, CstringRead) {
  struct Case {
    // The value ends at the first NUL or, without one, at the end of the field: "ab \0x" reads as
    // "ab ", and clipping then takes the blank.
    std::string bytes;
    std::string value;
    std::string clipped;
  };
  const std::vector<Case> cases = {
      {std::string("ab \0x", 5), "ab ", "ab"},
      {std::string("\0abc", 4), "", ""},
      {"abcd", "abcd", "abcd"},  // damaged: no NUL
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::span<const char> field(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(cstring_value(field), c.value);
    EXPECT_EQ(cstring_clipped(field), c.clipped);
  }
}

TEST(TextField, Clip) {
  struct Case {
    std::string text;
    std::string clipped;
  };
  const std::vector<Case> cases = {
      {"abc   ", "abc"}, {"  abc", "  abc"}, {"   ", ""}, {"", ""},
      {"a b", "a b"},    {"ab\t", "ab\t"},   // only ' ' is a blank
      {std::string("ab\0 ", 4), std::string("ab\0", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(clip(c.text), c.clipped) << "'" << c.text << "'";
}

TEST(TextField, FieldsInsideARecordImage) {
  std::array<std::uint8_t, 12> image{};
  // The filler makes untouched bytes recognisable. The fields cover bytes 2 to 5 and 6 to 9, so 0,
  // 1, 10 and 11 must still be 0xEE afterwards.
  image.fill(0xEE);
  EXPECT_TRUE(assign_string(text_bytes(image, 2, 4), "BC"));
  EXPECT_FALSE(assign_cstring(text_bytes(image, 6, 4), "CANADA"));
  const std::array<std::uint8_t, 12> expected = {0xEE, 0xEE, 'B', 'C', ' ', ' ',
                                                 'C',  'A',  'N', 0,   0xEE, 0xEE};
  EXPECT_EQ(image, expected);
  EXPECT_EQ(string_clipped(text_bytes_view(image, 2, 4)), "BC");
  EXPECT_EQ(cstring_value(text_bytes_view(image, 6, 4)), "CAN");
}

TEST(TextField, UpperCase1252) {
  struct Case {
    unsigned char in;
    unsigned char out;
  };
  const std::vector<Case> cases = {
      {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'0', '0'},   {'{', '{'},   {'`', '`'},
      {0xE0, 0xC0}, {0xE9, 0xC9}, {0xF6, 0xD6}, {0xF7, 0xF7}, {0xF8, 0xD8}, {0xFE, 0xDE},
      {0xFF, 0x9F}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xDF, 0xDF}, {0xB5, 0xB5},
      {0xC9, 0xC9}, {0x8A, 0x8A}, {0x9F, 0x9F}, {0xD7, 0xD7}, {0x80, 0x80}, {0x00, 0x00},
  };
  for (const Case& c : cases) {
    // Compared as unsigned char, because a plain char may be signed and would turn bytes from 0x80
    // up into negative numbers.
    EXPECT_EQ(static_cast<unsigned char>(upper_1252(static_cast<char>(c.in))), c.out)
        << "byte " << int(c.in);
  }
  // Upper-casing is idempotent on every byte: no capital maps further.
  for (int b = 0; b < 256; ++b) {
    const char once = upper_1252(static_cast<char>(b));
    EXPECT_EQ(upper_1252(once), once) << "byte " << b;
  }
  // The literals are split because a hex escape takes in every hex digit that follows: "\xE9bec"
  // would be read as one escape.
  EXPECT_EQ(upper_1252(std::string_view("Qu\xE9" "bec \xF7 stra\xDF" "e")),
            "QU\xC9" "BEC \xF7 STRA\xDF" "E");
  std::string buffer = "montr\xE9" "al";
  upper_1252_in_place(buffer);
  EXPECT_EQ(buffer, "MONTR\xC9" "AL");
}

}  // namespace
}  // namespace brenvik::runtime
