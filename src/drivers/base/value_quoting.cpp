/*
 * Writes a text in single quotes, reads it back, and finds where such a value ends in a longer
 * text. The functions must agree on one rule, that a quote inside is doubled: it's becomes
 * 'it''s'.
 */
#include "drivers/base/value_quoting.h"

namespace brenvik::drivers {

std::string quote_value(std::string_view text) {
  if (text.find_first_of("' ") == std::string_view::npos) return std::string(text);
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '\'';
  for (const char c : text) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  quoted += '\'';
  return quoted;
}

std::string unquote_value(std::string_view value) {
  // The size test keeps a lone quote, both first and last character, from being stripped as a
  // pair.
  if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return std::string(value);
  const std::string_view inner = value.substr(1, value.size() - 2);
  std::string text;
  text.reserve(inner.size());
  for (std::size_t i = 0; i < inner.size(); ++i) {
    text += inner[i];
    if (inner[i] == '\'' && i + 1 < inner.size() && inner[i + 1] == '\'') ++i;
  }
  return text;
}

std::size_t end_of_quoted(std::string_view text, std::size_t from) {
  std::size_t i = from + 1;  // past the opening quote
  while (i < text.size()) {
    if (text[i] == '\'') {
      if (i + 1 < text.size() && text[i + 1] == '\'') {
        // Both quotes are passed at once; otherwise the second would count as the closing one.
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

}  // namespace brenvik::drivers
