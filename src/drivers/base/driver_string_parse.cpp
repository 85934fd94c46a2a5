/*
 * Reads a driver string from left to right and stores each value directly into the variables
 * behind the option list. Each round of the parser takes one switch: its name, the value, an
 * optional bracketed suffix and, for a number pair, the second number. The steps share one read
 * position, and each starts where the one before stopped, so their order matters. Values are
 * applied as they are read, so what was stored before an unknown switch stays stored.
 */
#include "drivers/base/driver_string.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "drivers/base/value_quoting.h"
#include "runtime/text_field.h"

namespace brenvik::drivers {
namespace {

constexpr std::string_view kPoorlyFormed = "Poorly formed driver string.  ";

// A plain decimal: digits only, a leading minus when allowed. Longer digit
// runs than any variable holds are cut off early so the sum cannot overflow.
std::optional<std::int64_t> parse_decimal(std::string_view text, bool allow_minus) {
  std::size_t k = 0;
  const bool negative = allow_minus && !text.empty() && text[0] == '-';
  if (negative) ++k;
  // Refuses an empty text and a minus sign with no digits after it.
  if (k == text.size()) return std::nullopt;
  std::int64_t value = 0;
  for (; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
    // The limit, 8589934592, lies above the largest 32-bit value, 4294967295, so no usable number
    // is lost, while ten times the limit still fits 64 bits. Callers must check their own range:
    // 5000000000 gets through here.
    if (value > std::int64_t{1} << 33) return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<std::int16_t> parse_short(std::string_view text) {
  const auto v = parse_decimal(text, true);
  // The range is checked before narrowing: -32768 and 32767 pass, 32768 is refused instead of
  // wrapping round.
  if (!v || *v < std::numeric_limits<std::int16_t>::min() ||
      *v > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(*v);
}

// Holds the state of one parse. The position moves forward only, and names and values are views
// into the driver string, which must outlive the parser.
class Parser {
 public:
  Parser(OptionList& list, std::string_view text) : list_(list), s_(text), sep_(list.separator()) {}

  DriverStringReport run() {
    while (next_switch()) {
    }
    // Moves the messages out, so a parser is good for one run.
    return std::move(report_);
  }

 private:
  bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // Tabs count as blanks everywhere, so a tab between switches neither ends
  // up in the value before it nor in the name.
  static bool blank(char c) { return c == ' ' || c == '\t'; }
  void skip_blanks() {
    while (i_ < s_.size() && blank(s_[i_])) ++i_;
  }

  void complain(DriverStringFault fault, std::string_view name, std::string text) {
    report_.messages.push_back({fault, std::string(name), std::move(text)});
  }
  void incorrect(std::string_view name, std::string_view value) {
    complain(DriverStringFault::IncorrectValue, name,
             std::string(name) + " has an incorrect value of " + std::string(value) +
                 ".  Value ignored");
  }

  // One switch; false when the parse ends.
  bool next_switch() {
    skip_blanks();
    // The separator that ended the previous value is still unread and is passed here. Just one is
    // taken: a second one, or a blank directly after it, leaves an empty name, which ends the
    // parse without a message.
    if (at(sep_)) ++i_;
    const std::size_t name_start = i_;
    while (i_ < s_.size() && !blank(s_[i_]) && s_[i_] != '=' && s_[i_] != sep_) ++i_;
    if (i_ == name_start) return false;
    const std::string_view name = s_.substr(name_start, i_ - name_start);
    skip_blanks();
    if (at('=')) ++i_;

    OptionRecord* record = list_.find(name);
    if (record == nullptr) {
      complain(DriverStringFault::UnknownSwitch, name,
               std::string(kPoorlyFormed) + std::string(name) + " is not a valid switch");
      // Without a record there is no telling where this switch's value would end, so the parse
      // cannot pick up again after it.
      return false;
    }
    if (record->bare()) {
      *record->flag = 1;
      return true;
    }

    skip_blanks();
    // Leaves the position on the character that ended the value, which the suffix and
    // second-number steps then look at.
    const std::string_view value = read_value(*record);
    if (value.empty()) {
      complain(DriverStringFault::NoValue, name,
               std::string(kPoorlyFormed) + std::string(name) + " has no value");
    } else {
      store(*record, name, value);
    }
    // Done even when the value was refused, so that the bracketed text is passed over and not
    // taken for the next switch's name.
    read_suffix(*record);
    // A refused first number does not stop the second from being read: for "x,20" the first is
    // reported and 20 is still stored. With an empty value, NoValue has already been reported.
    if (record->kind == OptionKind::ShortNumber && record->second != nullptr && !value.empty()) {
      read_second(*record, name);
    }
    return true;
  }

  std::string_view read_value(const OptionRecord& record) {
    const bool short_pair = record.no_plain_value && record.kind == OptionKind::ShortNumber;
    // What ends a value depends on the record. For "10,20" a marked short number stops at the
    // comma and yields 10, whereas a marked text runs on through commas and separators up to "[".
    const auto ends_value = [&](char c) {
      if (!record.no_plain_value) return c == sep_;
      if (short_pair) return c == ',' || c == sep_;
      return c == '[';
    };
    const std::size_t start = i_;
    // Jumping over the quoted part first keeps a separator or "[" inside the quotes from ending
    // the value.
    if (at('\'')) i_ = end_of_quoted(s_, i_);
    while (i_ < s_.size() && !ends_value(s_[i_])) ++i_;
    std::string_view value = s_.substr(start, i_ - start);
    while (!value.empty() && blank(value.back())) value.remove_suffix(1);
    return value;
  }

  void store(OptionRecord& record, std::string_view name, std::string_view value) {
    switch (record.kind) {
      case OptionKind::Boolean: {
        // Both sides are put in upper case, so "on" matches a record whose text is "On". The on
        // text is tried first and wins if the two are equal.
        const std::string upper = runtime::upper_1252(value);
        if (!record.on_text.empty() && upper == runtime::upper_1252(record.on_text)) {
          *record.flag = 1;
        } else if (!record.off_text.empty() && upper == runtime::upper_1252(record.off_text)) {
          *record.flag = 0;
        } else {
          incorrect(name, value);
        }
        return;
      }
      case OptionKind::ShortNumber: {
        const auto v = parse_short(value);
        if (v) {
          *record.first = *v;
        } else {
          incorrect(name, value);
        }
        return;
      }
      case OptionKind::UnsignedNumber: {
        const auto v = parse_decimal(value, false);
        // 4294967295 is stored; 4294967296 passes the decimal parse but is refused here.
        if (v && *v <= std::numeric_limits<std::uint32_t>::max()) {
          *record.number = static_cast<std::uint32_t>(*v);
        } else {
          incorrect(name, value);
        }
        return;
      }
      case OptionKind::String:
      case OptionKind::CString: {
        const std::string text = unquote_value(value);
        // Assign into a scratch copy first: a value that does not fit must
        // leave the variable as it was.
        std::vector<char> scratch(record.text.size());
        const bool whole = record.kind == OptionKind::String
                               ? runtime::assign_string(scratch, text)
                               : runtime::assign_cstring(scratch, text);
        if (!whole) {
          // A CSTRING gives one byte to its terminator: a variable of 20 bytes has room for 19
          // characters, a STRING of the same size for 20.
          const std::size_t room = record.kind == OptionKind::String ? record.text.size()
                                                                      : record.text.size() - 1;
          complain(DriverStringFault::ValueTooLong, name,
                   std::string(name) + " has a value longer than " + std::to_string(room) +
                       " characters.  Value ignored");
          return;
        }
        // The whole variable is overwritten, so nothing of a longer earlier text remains behind
        // the new one.
        std::copy(scratch.begin(), scratch.end(), record.text.begin());
        return;
      }
    }
  }

  void read_suffix(OptionRecord& record) {
    if (!at('[')) {
      record.suffix.clear();
      return;
    }
    const std::size_t start = i_ + 1;
    const std::size_t close = s_.find(']', start);
    // An unclosed bracket takes the rest of the driver string: "[abc" gives the suffix abc and
    // leaves nothing more to parse.
    const std::size_t end = close == std::string_view::npos ? s_.size() : close;
    record.suffix = std::string(s_.substr(start, end - start));
    i_ = close == std::string_view::npos ? s_.size() : close + 1;
  }

  void read_second(OptionRecord& record, std::string_view name) {
    if (!at(',')) {
      // This compares the variable, not the text just read. If the first number was refused, the
      // value it held before decides whether the second is missed.
      if (*record.first != record.default_first) missing(name);
      return;
    }
    ++i_;
    skip_blanks();
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] != sep_ && !blank(s_[i_]) && s_[i_] != '[') ++i_;
    const std::string_view text = s_.substr(start, i_ - start);
    // Once a comma is there a number must follow, so "10," is reported even when 10 is the
    // default.
    if (text.empty()) {
      missing(name);
      return;
    }
    const auto v = parse_short(text);
    if (v) {
      *record.second = *v;
    } else {
      incorrect(name, text);
    }
  }

  void missing(std::string_view name) {
    complain(DriverStringFault::MissingValue, name,
             std::string(kPoorlyFormed) + std::string(name) + " has missing value");
  }

  OptionList& list_;
  std::string_view s_;
  char sep_;
  std::size_t i_ = 0;
  DriverStringReport report_;
};

}  // namespace

DriverStringReport parse_driver_string(OptionList& list, std::string_view driver_string) {
  return Parser(list, driver_string).run();
}

}  // namespace brenvik::drivers
