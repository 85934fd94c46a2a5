#pragma once
// Reading and writing a driver string through an option list.
//
// The parse reports its complaints as messages instead of showing them, so
// the caller decides how (the builder window shows each in a one-button
// message box). It goes on after a value it cannot use and ends at an
// unknown switch. A value it refuses leaves its variable as it was.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drivers/base/option_list.h"

namespace brenvik::drivers {

enum class DriverStringFault {
  UnknownSwitch,   // "Poorly formed driver string.  NAME is not a valid switch"; ends the parse
  NoValue,         // "Poorly formed driver string.  NAME has no value"
  MissingValue,    // "Poorly formed driver string.  NAME has missing value" (the second number)
  IncorrectValue,  // "NAME has an incorrect value of VALUE.  Value ignored"
  ValueTooLong,    // "NAME has a value longer than N characters.  Value ignored"
};

struct DriverStringMessage {
  DriverStringFault fault;
  std::string name;  // as written in the driver string
  std::string text;  // the message as shown to the user
};

struct DriverStringReport {
  std::vector<DriverStringMessage> messages;
  bool ok() const { return messages.empty(); }
};

// Sets the list's variables from a driver string:
//  - skip blanks and one separator (a tab counts as a blank throughout);
//    the name runs to a blank, "=", the separator or the end; then blanks
//    and one optional "="; no name ends the parse;
//  - an unknown name ends the parse with UnknownSwitch;
//  - a bare boolean is set to 1 and takes no value;
//  - otherwise blanks are skipped and the value read: a plain value up to
//    the separator or the end; a short number with the no-plain-value marker
//    up to "," or the separator; any other marked option up to "["; trailing
//    blanks are dropped, and a value that starts with a single quote runs at
//    least to its closing quote. An empty value is NoValue;
//  - booleans take their on or off text (without regard to case); numbers
//    must be plain decimals in the variable's range (a minus sign only for a
//    short number), else IncorrectValue; texts are unquoted and must fit the
//    variable, else ValueTooLong;
//  - a suffix in square brackets is then read into the record's suffix,
//    which is emptied when there is none;
//  - a number pair reads ",second" when a comma follows, and needs it when
//    the first number differs from its default (MissingValue).
DriverStringReport parse_driver_string(OptionList& list, std::string_view driver_string);

// The driver string of the current values: for each option (in name order)
// that differs from its default,
//  - a bare boolean:           SEP NAME " "
//  - a plain option:           SEP NAME "=" value " "
//  - a marked short number:    SEP NAME, then "=" first ["," second] " "
//                              when the first number differs from its default
//  - the last other marked option, at the end: SEP NAME "=" value " "
//                              ["[" suffix "]"]
// Booleans write their on or off text, numbers their decimal, texts the
// quoted text (quote_value; also quoted when empty or holding the separator,
// or for a marked option "[", which could not be read back otherwise).
std::string build_driver_string(const OptionList& list);

// The same into a caller's buffer as a NUL-terminated text. The buffer is
// cleared first; when the text and its NUL do not fit, nothing more is
// written and the answer is false.
bool build_driver_string(const OptionList& list, std::span<char> buffer);

}  // namespace brenvik::drivers
