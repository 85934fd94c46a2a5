/*
 * Checks how make_cstring picks a name's form by the length argument: -1 reads up to a zero byte,
 * -2 reads a leading count byte, and a positive length is a fixed field whose trailing blanks go.
 * Lengths 0 and -3 and a null pointer give no value, which is not the same as an empty name.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/file_control_block.h"

namespace brenvik::runtime {
namespace {

TEST(NameEncoding, CopiesByLengthKind) {
  struct Case {
    const char* what;
    // In the counted cases "\x03" is a literal of its own, because the escape would otherwise take
    // the A after it as another hex digit.
    std::string bytes;  // may hold zero bytes
    std::int32_t length;
    std::optional<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{
           {"zero-terminated", std::string("ABC\0DEF", 7), -1, "ABC"},
           {"zero-terminated, blanks kept", std::string("AB  \0", 5), -1, "AB  "},
           {"counted", std::string("\x03" "ABCD", 5), -2, "ABC"},
           {"counted, blanks kept", std::string("\x02" "A ", 3), -2, "A "},
           {"counted, first byte 0", std::string("\0ABC", 4), -2, ""},
           {"fixed, trailing blanks removed", "NAME    ", 8, "NAME"},
           {"fixed, leading blanks kept", " A  ", 4, " A"},
           {"fixed, all blanks", "        ", 8, ""},
           {"fixed, shorter than the text", "ABCDEF", 3, "ABC"},
           {"fixed, ends at a zero byte", std::string("AB \0CD", 6), 6, "AB"},
           {"length 0", "ABC", 0, std::nullopt},
           {"other negative length", "ABC", -3, std::nullopt},
       }) {
    EXPECT_EQ(make_cstring(c.bytes.data(), c.length), c.expected) << c.what;
  }
  EXPECT_EQ(make_cstring(nullptr, 8), std::nullopt);
  EXPECT_EQ(make_cstring(nullptr, -1), std::nullopt);
}

}  // namespace
}  // namespace brenvik::runtime
