/*
 * Checks that a message list survives encoding to a counted binary image and decoding back, and
 * that both directions throw MessageListError rather than lose data. The encoder's own output is
 * the good image that the damage tests then cut short or extend.
 */
#include "framework/message_list_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::framework {
namespace {

// The entries sit at the edges of the format: the highest 16-bit number, a text of 255 characters,
// empty strings, a byte above 0x7F, and numbers out of ascending order.
std::vector<Message> sample() {
  return {
      {30, Severity::notice, "Invalid Key", "%File key file is invalid."},
      {300, Severity::question, "Q", "Yes or no?"},
      {2, Severity::program, "", ""},
      {65535, Severity::fatal, "Cl\xE9", std::string(255, 'x')},
  };
}

TEST(MessageListImage, LayoutIsLittleEndianCountedAndRoundTrips) {
  const std::vector<Message> one = {{0x0102, Severity::question, "T", "ab"}};
  // Count 1 is 01 00, number 0x0102 is 02 01, severity is 01, then each string follows its length
  // byte: 2+2+1+2+3 = 10. The explicit 10 is needed because the image contains a zero byte.
  EXPECT_EQ(encode_message_list(one), std::string("\x01\x00\x02\x01\x01\x01T\x02" "ab", 10));

  const std::vector<Message> messages = sample();
  EXPECT_EQ(decode_message_list(encode_message_list(messages)), messages);
  EXPECT_TRUE(decode_message_list(encode_message_list({})).empty());
}

TEST(MessageListImage, RefusesWhatDoesNotFitInsteadOfCutting) {
  std::vector<Message> long_title = {{1, Severity::notice, std::string(256, 't'), ""}};
  EXPECT_THROW(encode_message_list(long_title), MessageListError);
  std::vector<Message> long_text = {{1, Severity::notice, "", std::string(256, 'x')}};
  EXPECT_THROW(encode_message_list(long_text), MessageListError);
}

TEST(MessageListImage, RefusesDamagedImages) {
  const std::string good = encode_message_list(sample());
  // Every cut short image is refused, never read as a shorter list.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_THROW(decode_message_list(good.substr(0, length)), MessageListError) << length;
  }
  struct Case {
    const char* name;
    std::string image;
  };
  const std::vector<Case> cases = {
      {"bytes after the last message", good + "x"},
      {"severity 4", std::string("\x01\x00\x07\x00\x04\x00\x00", 7)},
      {"severity 0", std::string("\x01\x00\x07\x00\x00\x00\x00", 7)},
      {"number twice",
       std::string("\x02\x00\x07\x00\x05\x00\x00\x07\x00\x01\x00\x00", 12)},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(decode_message_list(c.image), MessageListError) << c.name;
  }
}

}  // namespace
}  // namespace brenvik::framework
