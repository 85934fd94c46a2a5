/*
 * Splits option text into names and values and hands each pair to a handler the caller supplies.
 * One cursor-driven reader serves both forms: a SEND text is read once with "/" as an ordinary
 * character, a driver string in a loop where "/" ends a switch. Blanks are trimmed before
 * unquoting, so the quotes are then the first and last characters.
 */
#include "drivers/base/switch_parser.h"

#include "drivers/base/value_quoting.h"
#include "runtime/text_field.h"

namespace brenvik::drivers {
namespace {

constexpr char kSeparator = '/';
constexpr std::string_view kBlanks = " \t";

std::string_view trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Reads one switch starting at `pos`; when `in_driver_string`, a "/" outside
// a quoted value ends it. Leaves `pos` at the end of the switch.
Switch read_switch(std::string_view text, std::size_t& pos, bool in_driver_string) {
  const auto ends_switch = [&](char c) { return in_driver_string && c == kSeparator; };

  const std::size_t name_start = pos;
  while (pos < text.size() && text[pos] != '=' && !ends_switch(text[pos])) ++pos;
  Switch sw{std::string(trim(text.substr(name_start, pos - name_start))), std::nullopt};
  if (pos >= text.size() || text[pos] != '=') return sw;

  ++pos;  // the "="
  while (pos < text.size() && kBlanks.find(text[pos]) != std::string_view::npos) ++pos;
  const std::size_t value_start = pos;
  // Jumping past the closing quote keeps the loop below from stopping at a "/" inside the quotes:
  // "/F='/a/b' /X" gives F the value /a/b.
  if (pos < text.size() && text[pos] == '\'') pos = end_of_quoted(text, pos);
  while (pos < text.size() && !ends_switch(text[pos])) ++pos;
  sw.value = unquote_value(trim(text.substr(value_start, pos - value_start)));
  return sw;
}

}  // namespace

Switch parse_send_text(std::string_view text) {
  std::size_t pos = 0;
  return read_switch(text, pos, false);
}

std::string send_switch(std::string_view text, const SwitchHandler& handler) {
  const Switch sw = parse_send_text(text);
  std::string answer;
  handler(sw.name, sw.value ? std::optional<std::string_view>(*sw.value) : std::nullopt, &answer);
  return answer;
}

void for_each_switch(std::string_view driver_string, const SwitchHandler& handler) {
  std::size_t pos = 0;
  while (pos < driver_string.size()) {
    // The reader stops on a "/" without consuming it, so this step is what moves the loop on; "//"
    // just yields an empty name.
    if (driver_string[pos] == kSeparator) ++pos;
    const Switch sw = read_switch(driver_string, pos, true);
    if (sw.name.empty()) continue;
    // The views point into sw and end with this round, so a handler that keeps them must copy.
    handler(sw.name, sw.value ? std::optional<std::string_view>(*sw.value) : std::nullopt, nullptr);
  }
}

bool same_switch_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (runtime::upper_1252(a[i]) != runtime::upper_1252(b[i])) return false;
  }
  return true;
}

}  // namespace brenvik::drivers
