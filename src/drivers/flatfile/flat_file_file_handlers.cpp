/*
 * Prepares popped property text for comparison: blanks and tabs go from both ends, a to z become
 * capitals, and a number must fill what remains.
 */
#include "drivers/flatfile/flat_file_file_handlers.h"

#include <charconv>

namespace brenvik::flatfile::file_handlers {

std::string trimmed_upper(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  std::string out(text.substr(first, last - first + 1));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool property_number(std::string_view text, int& number) {
  const std::string t = trimmed_upper(text);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), number);
  // For "12A" the parse stops at the A: the answer is false although number already holds 12.
  return error == std::errc{} && end == t.data() + t.size();
}

}  // namespace brenvik::flatfile::file_handlers
