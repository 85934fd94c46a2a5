#pragma once
// The stored form of a message list, as the error reporter reads it
// (little-endian): a 2-byte count, then per message a 2-byte number, a
// 1-byte severity, the title as a length byte and that many bytes, and the
// text likewise.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/message.h"

namespace brenvik::framework {

// A list that cannot be stored, or an image that is not a whole list.
class MessageListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws MessageListError for more than 65535 messages or a title or text
// longer than 255 bytes (never cut short).
std::string encode_message_list(const std::vector<Message>& messages);

// Throws MessageListError for an image cut short, bytes after the last
// message, a severity byte that names none, or a number given twice.
std::vector<Message> decode_message_list(std::string_view image);

}  // namespace brenvik::framework
