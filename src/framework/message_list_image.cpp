/*
 * Turns a vector of messages into one byte string and back. Encoding appends each field through
 * two small writers; decoding moves a single cursor forward over the image, and every read checks
 * the bytes left before touching them. A decode yields a whole list or throws, so a caller never
 * receives part of one.
 */
#include "framework/message_list_image.h"

#include <cstdint>
#include <set>

namespace brenvik::framework {
namespace {

// Low byte first: 0x0123 goes out as 23 01. Bits above the low sixteen would be dropped, which is
// why the count is bounded before it gets here.
void put_u16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>(value & 0xFFu));
  out.push_back(static_cast<char>((value >> 8) & 0xFFu));
}

void put_counted(std::string& out, const std::string& text, std::uint16_t number,
                 const char* what) {
  // The length is stored in one byte: 255 still fits, while 256 would be written as 0 and shift
  // everything read after it.
  if (text.size() > 255) {
    throw MessageListError("message " + std::to_string(number) + ": " + what + " is " +
                           std::to_string(text.size()) + " bytes, more than 255");
  }
  out.push_back(static_cast<char>(text.size()));
  out += text;
}

class Reader {
 public:
  explicit Reader(std::string_view image) : image_(image) {}

  std::uint8_t u8(const char* what) {
    need(1, what);
    return static_cast<std::uint8_t>(image_[at_++]);
  }
  std::uint16_t u16(const char* what) {
    need(2, what);
    // Going through uint8_t keeps bytes from 0x80 up positive where char is signed. The bytes 2C
    // 01 give 0x2C | 0x01 << 8 = 300.
    const auto low = static_cast<std::uint8_t>(image_[at_]);
    const auto high = static_cast<std::uint8_t>(image_[at_ + 1]);
    at_ += 2;
    return static_cast<std::uint16_t>(low | (high << 8));
  }
  std::string counted(const char* what) {
    const std::size_t length = u8(what);
    need(length, what);
    std::string text(image_.substr(at_, length));
    at_ += length;
    return text;
  }
  // Cannot wrap below zero, because at_ moves only after need() has confirmed that the bytes are
  // there.
  std::size_t left() const { return image_.size() - at_; }

 private:
  void need(std::size_t bytes, const char* what) const {
    if (left() < bytes) {
      throw MessageListError(std::string("message list cut short in ") + what + " at byte " +
                             std::to_string(at_));
    }
  }

  std::string_view image_;
  std::size_t at_ = 0;
};

}  // namespace

// One message with number 7, severity 5, title "Hi" and an empty text becomes nine bytes: 01 00,
// 07 00, 05, 02 48 69, 00.
std::string encode_message_list(const std::vector<Message>& messages) {
  if (messages.size() > 0xFFFF) {
    throw MessageListError("message list of " + std::to_string(messages.size()) +
                           " messages, more than 65535");
  }
  std::string out;
  put_u16(out, static_cast<unsigned>(messages.size()));
  for (const Message& message : messages) {
    put_u16(out, message.number);
    out.push_back(static_cast<char>(message.severity));
    put_counted(out, message.title, message.number, "title");
    put_counted(out, message.text, message.number, "text");
  }
  return out;
}

std::vector<Message> decode_message_list(std::string_view image) {
  Reader in(image);
  const std::uint16_t count = in.u16("the count");
  std::vector<Message> messages;
  messages.reserve(count);
  std::set<std::uint16_t> seen;
  for (unsigned i = 0; i < count; ++i) {
    Message message;
    message.number = in.u16("a message number");
    const std::uint8_t severity = in.u8("a severity");
    const std::optional<Severity> known = severity_from_byte(severity);
    if (!known) {
      throw MessageListError("message " + std::to_string(message.number) + ": severity " +
                             std::to_string(severity) + " names none");
    }
    message.severity = *known;
    message.title = in.counted("a title");
    message.text = in.counted("a text");
    // insert() answers false in its second member when the number was already in the set.
    if (!seen.insert(message.number).second) {
      throw MessageListError("message " + std::to_string(message.number) + " given twice");
    }
    messages.push_back(std::move(message));
  }
  if (in.left() != 0) {
    throw MessageListError(std::to_string(in.left()) + " bytes after the last message");
  }
  return messages;
}

}  // namespace brenvik::framework
