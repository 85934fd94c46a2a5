#pragma once
// The command language of drvsh: one command a line, a verb and its words.
// Parsing checks every argument before anything reaches the driver: an ID
// must be a LONG, a NAME one word that fits STRING(20), an AMOUNT a number
// that DECIMAL(7,2) holds exactly (at most two places, below 100000).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/decimal.h"

namespace brenvik::drvsh {

enum class Verb {
  Open, Close, Add, Get, Put, Delete, Set, Next, Previous, Records, Hold, Release,
  Lock, Unlock, Logout, Commit, Rollback, Stream, Flush, Send, Sleep, Quit,
};

// The two keys of the built-in record.
enum class KeyName { Id, Name };

struct Command {
  Verb verb = Verb::Quit;
  std::string file;                      // open
  std::int32_t mode = 0x42;              // open, in hex on the line
  std::int32_t id = 0;                   // add, get, put, delete, hold
  std::string name;                      // add, put
  runtime::Decimal amount = runtime::Decimal::from_int(0);  // add, put
  KeyName key = KeyName::Id;             // set
  std::optional<std::string> key_value;  // set: where to start
  std::optional<std::int32_t> seconds;   // hold (default 1), lock (none: wait)
  std::string text;                      // send: the rest of the line
  std::int32_t milliseconds = 0;         // sleep
};

struct ParseError {
  std::string message;
};

// An empty or blank line, or one starting with '#', is no command: nullopt.
std::optional<std::variant<Command, ParseError>> parse_command(std::string_view line);

// The widest NAME and the AMOUNT limits of the built-in record.
inline constexpr std::size_t kNameWidth = 20;

}  // namespace brenvik::drvsh
