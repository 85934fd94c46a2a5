#pragma once
// A numbered message of the program: what the error reporter shows when a
// procedure raises that number. Titles and texts are Windows-1252 bytes, like
// every other text of the window model; in a text, "|" is a line break and
// the placeholders of message_text.h stand for the values of the moment.

#include <cstdint>
#include <optional>
#include <string>

namespace brenvik::framework {

// The value of G:Language.
enum class Language : std::uint8_t { english = 0, french = 1 };

// The severity byte of a message; it chooses the box's icon and buttons.
enum class Severity : std::uint8_t {
  question = 1,  // Yes and No
  program = 2,   // a programming error, OK
  fatal = 3,     // OK, then the program ends
  notice = 5,    // OK
};

// The severity of a stored byte; nullopt for a byte that names none.
std::optional<Severity> severity_from_byte(std::uint8_t byte);

struct Message {
  std::uint16_t number = 0;
  Severity severity = Severity::notice;
  std::string title;  // Windows-1252
  std::string text;   // Windows-1252, with placeholders and "|" breaks

  friend bool operator==(const Message&, const Message&) = default;
};

}  // namespace brenvik::framework
