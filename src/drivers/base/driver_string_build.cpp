/*
 * Turns an option list's current values back into driver string text. One pass over the records
 * skips those at their default and appends the others, choosing the form by the record's shape and
 * quoting texts that could not be read back bare. The buffer form builds the whole text first and
 * copies it only if it fits.
 */
#include "drivers/base/driver_string.h"

#include <algorithm>

#include "drivers/base/value_quoting.h"

namespace brenvik::drivers {
namespace {

// A text value as written: quote_value's form, and quoted as well when it
// could not be read back bare (empty, or holding what ends the value).
std::string written_text(std::string_view text, std::string_view value_ends) {
  std::string quoted = quote_value(text);
  if (quoted.size() != text.size()) return quoted;  // quote_value already quoted it
  // With separator ";" the text a;b would end after a when read back, so it is written as 'a;b'.
  if (text.empty() || text.find_first_of(value_ends) != std::string_view::npos) {
    return "'" + std::string(text) + "'";
  }
  return quoted;
}

std::string written_value(const OptionRecord& r, char separator) {
  if (r.kind != OptionKind::String && r.kind != OptionKind::CString) return current_value_text(r);
  // A marked text is read up to "[", so a separator inside it needs no quotes.
  const std::string ends = r.no_plain_value ? std::string("[") : std::string(1, separator);
  return written_text(current_value_text(r), ends);
}

}  // namespace

std::string build_driver_string(const OptionList& list) {
  const char sep = list.separator();
  std::string out;
  const OptionRecord* last_marked = nullptr;
  for (const OptionRecord& r : list.records()) {
    if (is_default(r)) continue;
    if (r.bare()) {
      out += sep + r.name + " ";
    } else if (!r.no_plain_value) {
      out += sep + r.name + "=" + written_value(r, sep) + " ";
    } else if (r.kind == OptionKind::ShortNumber) {
      out += sep + r.name;
      if (*r.first != r.default_first) {
        out += "=" + std::to_string(*r.first);
        if (r.second != nullptr) out += "," + std::to_string(*r.second);
        out += " ";
      }
    } else {
      // A separator does not end this value on reading, so switches written after it would be
      // taken as part of it. Holding it back keeps it last; a later record replaces an earlier one
      // here.
      last_marked = &r;
    }
  }
  if (last_marked != nullptr) {
    out += sep + last_marked->name + "=" + written_value(*last_marked, sep) + " ";
    if (!last_marked->suffix.empty()) out += "[" + last_marked->suffix + "]";
  }
  return out;
}

bool build_driver_string(const OptionList& list, std::span<char> buffer) {
  // These zeros also supply the terminating NUL, since the copy below writes just the text.
  std::fill(buffer.begin(), buffer.end(), '\0');
  const std::string text = build_driver_string(list);
  if (text.size() + 1 > buffer.size()) return false;
  std::copy(text.begin(), text.end(), buffer.begin());
  return true;
}

}  // namespace brenvik::drivers
