#pragma once
// The text that ERROR() gives for each runtime error code.

#include <span>
#include <string>
#include <string_view>

namespace brenvik::runtime {

struct ErrorTextEntry {
  int code;
  std::string_view text;
};

// Every code with a text of its own, in ascending order of code (0 excluded).
std::span<const ErrorTextEntry> known_error_texts();

bool is_known_error_code(int code);

// The code's text; "" for 0; for a code not in the table
// "Unknown Error (<code in decimal>)", e.g. "Unknown Error (99)".
std::string error_text_for(int code);

}  // namespace brenvik::runtime
