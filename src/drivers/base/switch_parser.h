#pragma once
// The switch syntax shared by every driver: the options of a file's driver
// string ("/NAME=VALUE /OTHER") and the one switch of a SEND text
// ("NAME=VALUE", or "NAME" alone to ask for the option's value).
//
// The parser only splits the text; what a switch means is the driver's
// option handler's business. Names reach the handler with the case they were
// written in; handlers compare them without regard to case
// (same_switch_name).
//
// Blanks are the space and the tab. A value that begins with a single quote
// runs to its closing quote, so a quoted value may hold "/" (file names on
// this system do); such a value reaches the handler unquoted (unquote_value).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brenvik::drivers {

// One switch: its name and, when it was written with "=", its value (which
// may be empty: "NAME=" is a value, "NAME" is a request).
struct Switch {
  std::string name;
  std::optional<std::string> value;
};

// The option handler of a driver: called once per switch with the name, the
// value (none for a request) and where the answer to a request goes. The
// answer is null when switches are applied from a driver string, where no
// one reads answers. The handler's other context (the control block) is
// whatever the caller binds into it.
using SwitchHandler = std::function<void(std::string_view name,
                                         std::optional<std::string_view> value,
                                         std::string* answer)>;

// The text of a SEND as one switch: the name runs to the first "=", the value
// is everything after it; blanks around both are dropped. A "/" in a SEND
// text is an ordinary character. A text without a name gives an empty name.
Switch parse_send_text(std::string_view text);

// Applies a SEND text: parses it and calls the handler once with an answer
// that starts empty. Returns the answer (empty when the handler gave none).
std::string send_switch(std::string_view text, const SwitchHandler& handler);

// Calls the handler for every switch of a driver string, in order, with no
// answer. Each "/" starts a switch; text before the first "/" counts as a
// switch too. A switch without a name ("/", "/=x") is skipped.
void for_each_switch(std::string_view driver_string, const SwitchHandler& handler);

// Whether two switch names are the same without regard to case (Windows-1252
// letters).
bool same_switch_name(std::string_view a, std::string_view b);

}  // namespace brenvik::drivers
