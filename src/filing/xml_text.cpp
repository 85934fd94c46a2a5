/*
 * Builds single lines of XML by appending to a caller's string, so one buffer can serve many
 * lines. The append functions hold the rules for indentation, escaping and leaving elements out;
 * the functions that return a string start an empty one and call them. An amount comes either as
 * digits with two implied places, or as a Decimal that is rounded to text and then takes the same
 * path as a leaf.
 */
#include "filing/xml_text.h"

namespace brenvik::filing {

namespace {

void append_escaped(std::string& out, std::string_view value) {
  // A value with none of the five characters is appended in one piece. Otherwise each input
  // character is replaced on its own and the output is not scanned again: "A&B" grows from 3
  // characters to 7.
  if (value.find_first_of("&<\">'") == std::string_view::npos) {
    out += value;
    return;
  }
  for (char c : value) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
}

void append_indent(std::string& out, int level) { out.append(static_cast<std::size_t>(level * kIndentPerLevel), ' '); }

void append_close(std::string& out, std::string_view name) {
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

std::string xml_escaped(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 16);
  append_escaped(out, value);
  return out;
}

void append_start_tag(std::string& out, int level, std::string_view name) {
  append_indent(out, level);
  out += '<';
  out += name;
  out += '>';
}

void append_end_tag(std::string& out, int level, std::string_view name) {
  append_indent(out, level);
  append_close(out, name);
}

bool append_leaf(std::string& out, int level, std::string_view name, std::string_view value, bool mandatory) {
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  bool blank = value.find_first_not_of(' ') == std::string_view::npos;
  // All zeros count as blank for an optional value: "000" is left out, but "0 0" is kept because
  // of its inner blank.
  if (!mandatory && !blank && value.find_first_not_of('0') == std::string_view::npos) blank = true;
  if (blank && !mandatory) return false;
  append_start_tag(out, level, name);
  if (!blank) append_escaped(out, value);
  append_close(out, name);
  return true;
}

bool append_amount_digits(std::string& out, int level, std::string_view name, std::string_view digits) {
  // The two implied places need a digit before them, so "50" is refused while "050" gives 0.50.
  if (digits.size() < 3 || digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return false;  // zero: an optional amount is left out
  append_start_tag(out, level, name);
  const std::size_t whole_end = digits.size() - 2;
  // Leading zeros are dropped from the whole part alone: for "000123450" first is 3 and whole_end
  // is 7, giving 1234 and then 50. When the first nonzero digit lies in the last two places, as in
  // "005", a single 0 stands before the point and the result is 0.05.
  if (first < whole_end)
    out.append(digits.substr(first, whole_end - first));
  else
    out += '0';
  out += '.';
  out.append(digits.substr(whole_end));
  append_close(out, name);
  return true;
}

std::string start_tag_line(int level, std::string_view name) {
  std::string line;
  append_start_tag(line, level, name);
  return line;
}

std::string end_tag_line(int level, std::string_view name) {
  std::string line;
  append_end_tag(line, level, name);
  return line;
}

std::optional<std::string> leaf_line(int level, std::string_view name, std::string_view value, bool mandatory) {
  std::string line;
  if (!append_leaf(line, level, name, value, mandatory)) return std::nullopt;
  return line;
}

std::string amount_text(const runtime::Decimal& amount) { return amount.rounded(2).to_string(); }

std::optional<std::string> amount_line(int level, std::string_view name, const runtime::Decimal& amount,
                                       bool mandatory) {
  // Zero has to be caught here: its text "0.00" holds a point, so the all-zeros test in
  // append_leaf would not drop it.
  if (amount.is_zero() && !mandatory) return std::nullopt;
  return leaf_line(level, name, amount_text(amount), mandatory);
}

}  // namespace brenvik::filing
