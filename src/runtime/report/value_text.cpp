#include "runtime/report/value_text.h"

#include <stdexcept>

#include "runtime/picture.h"

namespace brenvik::runtime::report {

namespace {

std::string trimmed(std::string text) {
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

}  // namespace

std::string value_text(const FieldValue& value, std::string_view picture_text) {
  std::optional<Picture> picture;
  if (!picture_text.empty()) {
    picture = Picture::parse(picture_text);
    // A layout is the program's own: a picture it cannot read is a fault of
    // the layout, not of the data.
    if (!picture) throw std::invalid_argument("unknown picture " + std::string(picture_text));
  }
  if (const auto* number = std::get_if<Decimal>(&value))
    return trimmed(picture ? format_number(*picture, *number).text : number->to_string());
  const std::string& text = std::get<std::string>(value);
  return trimmed(picture ? format_text(*picture, text).text : text);
}

Decimal value_number(const FieldValue& value) {
  if (const auto* number = std::get_if<Decimal>(&value)) return *number;
  return Decimal::parse(std::get<std::string>(value)).value_or(Decimal{});
}

}  // namespace brenvik::runtime::report
