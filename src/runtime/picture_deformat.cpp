/*
 * Turns screen text back into a Decimal, following the kind of picture. Blank text is answered as
 * zero up front; otherwise the number and pattern helpers reduce the text to plain digits, with a
 * point where allowed, and leave the conversion to Decimal::parse.
 */
#include "runtime/picture.h"

namespace brenvik::runtime {
namespace {

bool all_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

std::optional<Decimal> deformat_with_number_picture(const Picture& p, std::string_view s) {
  std::string plain;
  bool negative = false;
  bool seen_point = false;
  for (char c : s) {
    // Spaces are skipped wherever they stand, and so are commas if the picture groups thousands;
    // their positions are not checked.
    if (c == ' ' || (c == ',' && p.grouped())) continue;
    // A minus counts once, before the first digit or point. A later or second one falls through to
    // the refusal below.
    if (c == '-' && !negative && plain.empty()) {
      negative = true;
      continue;
    }
    if (c == '.') {
      if (seen_point || p.implied_point()) return std::nullopt;
      seen_point = true;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
    plain.push_back(c);
  }
  if (plain.empty() || plain == ".") return std::nullopt;
  auto value = Decimal::parse(plain);
  if (!value) return std::nullopt;
  // The screen text carries no point, so the value is scaled down: "1234" with 2 places is 1234
  // times 0.01, or 12.34.
  if (p.implied_point()) {
    try {
      value = *value * Decimal::of(1, p.places());
    } catch (const DecimalOverflow&) {
      return std::nullopt;
    }
  }
  return negative ? value->negated() : *value;
}

std::optional<Decimal> deformat_with_pattern(const Picture& p, std::string_view s) {
  std::string digits;
  const std::string& pattern = p.pattern();
  // Equal length is tried first as an exact overlay. If a position does not match, the looser
  // reading below still gets its chance.
  if (s.size() == pattern.size()) {
    // Text laid out as the pattern: digits at the '#' places, literals as they stand.
    bool matches = true;
    for (std::size_t i = 0; i < s.size() && matches; ++i) {
      if (pattern[i] == '#')
        matches = (s[i] >= '0' && s[i] <= '9') || s[i] == ' ';
      else
        matches = s[i] == pattern[i];
    }
    if (matches) {
      for (std::size_t i = 0; i < s.size(); ++i)
        if (pattern[i] == '#' && s[i] != ' ') digits.push_back(s[i]);
      // Blank digit places are left out; with "##/##" a text of just the slash between spaces has
      // no digits and reads as zero.
      return Decimal::parse(digits.empty() ? "0" : digits);
    }
  }
  // Otherwise take the digits typed, as long as nothing but literals of the pattern came with them.
  for (char c : s) {
    // For "##/##" the text "12/3" gives the digits 123. A '#' is refused although the pattern
    // contains it, since it marks a digit place and is no literal.
    if (c >= '0' && c <= '9')
      digits.push_back(c);
    else if (c == '#' || (c != ' ' && pattern.find(c) == std::string::npos))
      return std::nullopt;
  }
  if (static_cast<int>(digits.size()) > p.pattern_digits()) return std::nullopt;
  return Decimal::parse(digits.empty() ? "0" : digits);
}

}  // namespace

std::optional<Decimal> deformat_number(const Picture& picture, std::string_view screen_text) {
  // A number picture's zero carries the picture's places; the other kinds give a plain 0.
  if (all_blank(screen_text)) return Decimal::of(0, picture.kind() == Picture::Kind::number ? picture.places() : 0);
  switch (picture.kind()) {
    case Picture::Kind::number:
      return deformat_with_number_picture(picture, screen_text);
    case Picture::Kind::pattern:
      return deformat_with_pattern(picture, screen_text);
    case Picture::Kind::text:
      return Decimal::parse(screen_text);
  }
  return std::nullopt;
}

}  // namespace brenvik::runtime
