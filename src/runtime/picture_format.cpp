/*
 * Lays out numbers and text in the fixed width of a picture. Numbers are first rounded to the
 * places shown, then turned into a digit string and fitted with separators, sign and fill, or put
 * into the '#' places of a pattern. A number that cannot be shown becomes a full width of '#' with
 * the overflow flag set, while text that is too long is cut and flagged.
 */
#include "runtime/picture.h"

#include <algorithm>

namespace brenvik::runtime {
namespace {

Formatted overflowed(const Picture& p) { return {std::string(static_cast<std::size_t>(p.width()), '#'), true}; }

// The magnitude's digits with at least `min_digits` of them (leading zeros).
std::string magnitude_digits(const Decimal& d, int min_digits) {
  std::string s = d.abs().to_string();
  s.erase(std::remove(s.begin(), s.end(), '.'), s.end());
  // to_string gives "0" or "0.05": strip leading zeros, then pad to what is asked.
  std::size_t first = s.find_first_not_of('0');
  // For 0.05 and a minimum of three digits, "005" is stripped to "5" and padded back to "005".
  // Zero strips to nothing and becomes all padding.
  s = first == std::string::npos ? std::string() : s.substr(first);
  if (static_cast<int>(s.size()) < min_digits) s.insert(0, static_cast<std::size_t>(min_digits) - s.size(), '0');
  return s;
}

std::string grouped(const std::string& whole) {
  std::string out;
  int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    // A comma goes before a digit when the digits still to come, itself included, are a multiple
    // of three: "1234567" gets them before the 2 and the 5.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(whole[static_cast<std::size_t>(i)]);
  }
  return out;
}

Formatted format_with_number_picture(const Picture& p, const Decimal& value) {
  Decimal r;
  try {
    r = value.rounded(p.places());
  } catch (const DecimalOverflow&) {
    return overflowed(p);
  }
  const auto width = static_cast<std::size_t>(p.width());
  // Tests the rounded value, so 0.004 at two places is blanked as well.
  if (r.is_zero() && p.blank_when_zero()) return {std::string(width, ' '), false};

  // A zero-filled picture has no room for a sign: a negative value cannot be shown.
  if (r.is_negative() && p.zero_filled() && !p.leading_minus()) return overflowed(p);

  // The one extra digit keeps the split below valid: 0.05 at two places gives "005", cut into "0"
  // and "05".
  std::string digits = magnitude_digits(r, p.places() + 1);  // at least "0" before the point
  std::string whole = digits.substr(0, digits.size() - static_cast<std::size_t>(p.places()));
  std::string places = digits.substr(whole.size());
  std::string body = p.grouped() ? grouped(whole) : whole;
  if (p.places() > 0) body += (p.implied_point() ? "" : ".") + places;
  std::string sign = r.is_negative() ? "-" : "";

  // Separators, point and sign all count towards the width. The check also keeps the unsigned
  // subtraction below from wrapping.
  if (sign.size() + body.size() > width) return overflowed(p);
  std::size_t pad = width - sign.size() - body.size();
  // Zeros go between sign and digits, blanks go before the sign: -42 in six positions is "-00042"
  // here and "   -42" below.
  if (p.zero_filled()) return {sign + std::string(pad, '0') + body, false};
  return {std::string(pad, ' ') + sign + body, false};
}

Formatted format_with_pattern(const Picture& p, const Decimal& value) {
  Decimal r;
  try {
    // Patterns have no places, so the value is rounded to a whole number.
    r = value.rounded(0);
  } catch (const DecimalOverflow&) {
    return overflowed(p);
  }
  if (r.is_zero() && p.blank_when_zero()) return {std::string(static_cast<std::size_t>(p.width()), ' '), false};
  if (r.is_negative()) return overflowed(p);
  std::string digits = magnitude_digits(r, p.pattern_digits());
  // After padding and this check there are exactly as many digits as '#' marks, so the loop below
  // cannot run past them. With "##/##", 123 becomes "0123" and then "01/23".
  if (static_cast<int>(digits.size()) > p.pattern_digits()) return overflowed(p);
  std::string out = p.pattern();
  std::size_t next = 0;
  for (char& c : out)
    if (c == '#') c = digits[next++];
  return {out, false};
}

}  // namespace

Formatted format_number(const Picture& picture, const Decimal& value) {
  switch (picture.kind()) {
    case Picture::Kind::number:
      return format_with_number_picture(picture, value);
    case Picture::Kind::pattern:
      return format_with_pattern(picture, value);
    case Picture::Kind::text:
      // This function and format_text call each other, but each passes on just the kinds it does
      // not handle itself, so it ends after one hop.
      return format_text(picture, value.to_string());
  }
  return overflowed(picture);
}

Formatted format_text(const Picture& picture, std::string_view text) {
  if (picture.kind() != Picture::Kind::text) {
    // Text of nothing but spaces counts as zero rather than as an overflow.
    auto number = Decimal::parse(text.find_first_not_of(' ') == std::string_view::npos ? "0" : text);
    if (!number) return overflowed(picture);
    return format_number(picture, *number);
  }
  const auto width = static_cast<std::size_t>(picture.width());
  std::string_view clipped = text.substr(0, text.find_last_not_of(' ') + 1);
  if (text.find_last_not_of(' ') == std::string_view::npos) clipped = {};
  // Trailing spaces do not count: "ab  " fits a width of 2, while "abc" is cut to "ab" and
  // reported as an overflow.
  if (clipped.size() > width) return {std::string(text.substr(0, width)), true};
  return {std::string(clipped) + std::string(width - clipped.size(), ' '), false};
}

}  // namespace brenvik::runtime
