/*
 * Builds and searches a sorted set of option records, each pointing at a variable owned by the
 * caller. The typed add functions check the name, fill in the members for their kind and hand the
 * record to one private add, which places it in name order. Lookups upper-case the name they are
 * given and rely on that order for a binary search. The free functions at the end read the bound
 * variables through the record, so they see the values of the moment and not those at the time of
 * the add. Adding an option does not write its default into the variable.
 */
#include "drivers/base/option_list.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "runtime/text_field.h"

namespace brenvik::drivers {
namespace {

// Returns the upper-cased name under which the record is stored and sorted. The separator differs
// from list to list, so it is tested apart from the fixed set of blank, tab and equals sign.
std::string checked_name(std::string_view name, char separator) {
  if (name.empty() || name.size() > kOptionNameMax) {
    throw std::invalid_argument("option name must be 1 to 30 characters: " + std::string(name));
  }
  if (name.find_first_of(" \t=") != std::string_view::npos ||
      name.find(separator) != std::string_view::npos) {
    throw std::invalid_argument("option name holds a blank, '=' or the separator: " +
                                std::string(name));
  }
  return runtime::upper_1252(name);
}

void check_switch_text(std::string_view text, std::string_view name) {
  if (text.size() > kOptionSwitchTextMax) {
    throw std::invalid_argument("on/off text longer than 6 characters for option " +
                                std::string(name));
  }
}

// Whether `text` can be stored in the variable without losing anything but
// trailing blanks, as an assignment of the field would keep it.
bool fits(const OptionRecord& record, std::string_view text) {
  // A scratch buffer of the variable's size takes the trial assignment, so the caller's variable
  // keeps its content even when the default is refused.
  std::vector<char> scratch(record.text.size());
  return record.kind == OptionKind::String ? runtime::assign_string(scratch, text)
                                           : runtime::assign_cstring(scratch, text);
}

}  // namespace

OptionList::OptionList(char separator) : separator_(separator) {}

void OptionList::add(OptionRecord record, OptionExtras extras) {
  // The marker stays set if either the record or the extras ask for it, while the suffix is taken
  // from the extras alone.
  record.no_plain_value = record.no_plain_value || extras.no_plain_value;
  record.suffix = std::string(extras.suffix);
  // Finds the first record whose name is not less than the new one, which is both the only place a
  // duplicate can be and the place to insert.
  const auto at = std::lower_bound(
      records_.begin(), records_.end(), record.name,
      [](const OptionRecord& r, const std::string& name) { return r.name < name; });
  if (at != records_.end() && at->name == record.name) {
    throw std::invalid_argument("option declared twice: " + record.name);
  }
  // Inserting can move the other records, so a pointer obtained from find must not be kept across
  // a later add.
  records_.insert(at, std::move(record));
}

void OptionList::add_bool(std::string_view name, std::string_view on_text,
                          std::string_view off_text, std::uint8_t& flag, bool default_on,
                          OptionExtras extras) {
  OptionRecord r;
  r.name = checked_name(name, separator_);
  check_switch_text(on_text, name);
  check_switch_text(off_text, name);
  r.kind = OptionKind::Boolean;
  r.flag = &flag;
  r.on_text = std::string(on_text);
  r.off_text = std::string(off_text);
  r.default_on = default_on;
  // The default text of a switch is 1 or 0 even when it has on and off texts, unlike
  // current_value_text, which answers those texts.
  r.default_text = default_on ? "1" : "0";
  add(std::move(r), extras);
}

void OptionList::add_short(std::string_view name, std::int16_t& variable,
                           std::int16_t default_value, OptionExtras extras) {
  OptionRecord r;
  r.name = checked_name(name, separator_);
  r.kind = OptionKind::ShortNumber;
  r.first = &variable;
  r.default_first = default_value;
  r.default_text = std::to_string(default_value);
  add(std::move(r), extras);
}

void OptionList::add_short_pair(std::string_view name, std::int16_t& first,
                                std::int16_t default_first, std::int16_t& second,
                                std::int16_t default_second, std::string_view suffix) {
  OptionRecord r;
  r.name = checked_name(name, separator_);
  r.kind = OptionKind::ShortNumber;
  r.first = &first;
  r.second = &second;
  r.default_first = default_first;
  r.default_second = default_second;
  // Both defaults go into one text: 5 and 10 give "5,10".
  r.default_text = std::to_string(default_first) + "," + std::to_string(default_second);
  add(std::move(r), OptionExtras{true, suffix});
}

void OptionList::add_unsigned(std::string_view name, std::uint32_t& variable,
                              std::uint32_t default_value, OptionExtras extras) {
  OptionRecord r;
  r.name = checked_name(name, separator_);
  r.kind = OptionKind::UnsignedNumber;
  r.number = &variable;
  r.default_number = default_value;
  r.default_text = std::to_string(default_value);
  add(std::move(r), extras);
}

void OptionList::add_text(OptionKind kind, std::string_view name, std::span<char> variable,
                          std::string_view default_text, OptionExtras extras) {
  OptionRecord r;
  r.name = checked_name(name, separator_);
  r.kind = kind;
  r.text = variable;
  r.default_text = std::string(default_text);
  // The empty test comes first, so a variable of size 0 is refused without a trial assignment.
  if (variable.empty() || !fits(r, default_text)) {
    throw std::invalid_argument(std::string("default does not fit the ") +
                                (kind == OptionKind::String ? "STRING" : "CSTRING") + " of option " + r.name);
  }
  add(std::move(r), extras);
}

void OptionList::add_string(std::string_view name, std::span<char> variable,
                            std::string_view default_text, OptionExtras extras) {
  add_text(OptionKind::String, name, variable, default_text, extras);
}

void OptionList::add_cstring(std::string_view name, std::span<char> variable,
                             std::string_view default_text, OptionExtras extras) {
  add_text(OptionKind::CString, name, variable, default_text, extras);
}

const OptionRecord* OptionList::find(std::string_view name) const {
  // Stored names are upper case, so the key must be too, or the binary search would look in the
  // wrong place.
  const std::string key = runtime::upper_1252(name);
  const auto at = std::lower_bound(
      records_.begin(), records_.end(), key,
      [](const OptionRecord& r, const std::string& k) { return r.name < k; });
  return at != records_.end() && at->name == key ? &*at : nullptr;
}

OptionRecord* OptionList::find(std::string_view name) {
  // Shares the const search; the cast only takes away the const that as_const added. Changing a
  // record's name through the result would break the sort order.
  return const_cast<OptionRecord*>(std::as_const(*this).find(name));
}

bool OptionList::set_suffix(std::string_view name, std::string_view suffix) {
  OptionRecord* r = find(name);
  if (r == nullptr) return false;
  r->suffix = std::string(suffix);
  return true;
}

bool is_default(const OptionRecord& r) {
  switch (r.kind) {
    case OptionKind::Boolean:
      // Any nonzero byte counts as on, so a flag holding 7 matches a default of on.
      return (*r.flag != 0) == r.default_on;
    case OptionKind::ShortNumber:
      return *r.first == r.default_first && (r.second == nullptr || *r.second == r.default_second);
    case OptionKind::UnsignedNumber:
      return *r.number == r.default_number;
    case OptionKind::String:
      // Both sides lose their trailing blanks, so a variable holding "AB" padded to 10 bytes
      // equals the default "AB". The CSTRING case below does not clip, so a trailing blank there
      // makes a difference.
      return runtime::string_clipped(r.text) == runtime::clip(r.default_text);
    case OptionKind::CString:
      return runtime::cstring_value(r.text) == r.default_text;
  }
  return true;
}

std::string current_value_text(const OptionRecord& r) {
  switch (r.kind) {
    case OptionKind::Boolean:
      return *r.flag != 0 ? r.on_text : r.off_text;
    case OptionKind::ShortNumber:
      // Gives the first number only; the second number of a pair is not part of this text.
      return std::to_string(*r.first);
    case OptionKind::UnsignedNumber:
      return std::to_string(*r.number);
    case OptionKind::String:
      return std::string(runtime::string_clipped(r.text));
    case OptionKind::CString:
      return std::string(runtime::cstring_value(r.text));
  }
  return {};
}

}  // namespace brenvik::drivers
