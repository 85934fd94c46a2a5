/*
 * Converts between a bound field's value and the text a control shows, using the control's
 * picture. Both directions treat a picture that does not parse like an empty one, and branch on
 * whether the field is numeric. On the way back the text is checked first, and the field's own Set
 * has the last word on what fits.
 */
#include "framework/screen_text.h"

#include <optional>

#include "runtime/picture.h"

namespace brenvik::framework {
namespace {

std::string clipped(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

std::string format_for_screen(const BoundField& field, std::string_view picture, bool* overflow) {
  const FieldValue value = field.Get();
  const std::optional<runtime::Picture> p = picture.empty() ? std::nullopt : runtime::Picture::parse(picture);
  runtime::Formatted shown;
  if (!p) {
    shown.text = value_text(value);
  } else if (field.Numeric() || p->kind() != runtime::Picture::Kind::text) {
    // A numeric field is formatted as a number even when its picture is a text picture.
    shown = field.Numeric() ? runtime::format_number(*p, value_number(value)) : runtime::format_text(*p, value_text(value));
  } else {
    shown = runtime::format_text(*p, value_text(value));
  }
  if (overflow != nullptr) *overflow = shown.overflow;
  // A text is shown without the blanks that pad it to its picture's width.
  if (!field.Numeric() && (!p || p->kind() == runtime::Picture::Kind::text)) return clipped(shown.text);
  return shown.text;
}

UpdateRefusal update_from_screen(BoundField& field, std::string_view picture, std::string_view text) {
  const std::optional<runtime::Picture> p = picture.empty() ? std::nullopt : runtime::Picture::parse(picture);
  if (field.Numeric()) {
    std::optional<runtime::Decimal> number;
    if (p && p->kind() != runtime::Picture::Kind::text) {
      number = runtime::deformat_number(*p, text);
    } else {
      std::string_view t = text;
      while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
      // Blank input counts as zero: three blanks store 0, and a 42 with blanks around it parses as
      // 42.
      number = clipped(t).empty() ? std::optional<runtime::Decimal>(runtime::Decimal{}) : runtime::Decimal::parse(clipped(t));
    }
    if (!number) {
      // More digits than a pattern has places for is a value too wide, not text.
      if (p && p->kind() == runtime::Picture::Kind::pattern) {
        int digits = 0;
        for (char c : text) digits += (c >= '0' && c <= '9') ? 1 : 0;
        // For refused input under a four-place pattern, 12345 has five digits and is too wide,
        // while 12x has two and is not a number.
        if (digits > p->pattern_digits()) return UpdateRefusal::too_wide;
      }
      return UpdateRefusal::not_a_number;
    }
    return field.Set(*number) ? UpdateRefusal::none : UpdateRefusal::too_wide;
  }
  // Trailing blanks go before the width is measured, so abc and two blanks still fit a width of 3.
  std::string value = clipped(text);
  if (p && p->kind() == runtime::Picture::Kind::text && static_cast<int>(value.size()) > p->width())
    return UpdateRefusal::too_wide;
  return field.Set(value) ? UpdateRefusal::none : UpdateRefusal::too_wide;
}

}  // namespace brenvik::framework
