#include "filing/xml_text.h"

namespace brenvik::filing {

std::string xml_escaped(std::string_view value) {
  std::string out;
  out.reserve(value.size() + 16);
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
  return out;
}

namespace {

std::string indent(int level) { return std::string(static_cast<std::size_t>(level * kIndentPerLevel), ' '); }

}  // namespace

std::string start_tag_line(int level, std::string_view name) {
  std::string line = indent(level);
  line += '<';
  line += name;
  line += '>';
  return line;
}

std::string end_tag_line(int level, std::string_view name) {
  std::string line = indent(level);
  line += "</";
  line += name;
  line += '>';
  return line;
}

std::optional<std::string> leaf_line(int level, std::string_view name, std::string_view value, bool mandatory) {
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  bool blank = value.find_first_not_of(' ') == std::string_view::npos;
  if (!mandatory && !blank && value.find_first_not_of('0') == std::string_view::npos) blank = true;
  if (blank && !mandatory) return std::nullopt;
  std::string line = start_tag_line(level, name);
  if (!blank) line += xml_escaped(value);
  line += "</";
  line += name;
  line += '>';
  return line;
}

std::string amount_text(const runtime::Decimal& amount) { return amount.rounded(2).to_string(); }

std::optional<std::string> amount_line(int level, std::string_view name, const runtime::Decimal& amount,
                                       bool mandatory) {
  if (amount.is_zero() && !mandatory) return std::nullopt;
  return leaf_line(level, name, amount_text(amount), mandatory);
}

}  // namespace brenvik::filing
