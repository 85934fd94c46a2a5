#pragma once
// Quoting of option values in a driver string: a text that holds a single
// quote or a blank is written between single quotes with every quote inside
// doubled, so that blanks and quotes survive being read back.

#include <cstddef>
#include <string>
#include <string_view>

namespace brenvik::drivers {

// The text as written in a driver string: quoted when it holds "'" or " ",
// else unchanged.
std::string quote_value(std::string_view text);

// The reverse: a value that begins and ends with a single quote (at least two
// characters) loses the outer quotes and has each doubled quote inside
// undoubled; any other value is returned unchanged.
std::string unquote_value(std::string_view value);

// Where a value that starts at `from` with a single quote ends: the index
// just past its closing quote (a doubled quote does not close it), or
// text.size() when it is never closed. Readers use it to step over a quoted
// value, which may hold separators.
std::size_t end_of_quoted(std::string_view text, std::size_t from);

}  // namespace brenvik::drivers
