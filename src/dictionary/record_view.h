#pragma once
// Named access to the fields of one record buffer, by the names of its
// record type's layout ("SLIPPROV", "T4E_14_TOTALBENEFITSPAID"). A name the
// layout lacks is a programming fault (std::logic_error). Writes that would
// lose something answer false and leave the field as it was: a text with
// more than blanks cut off, a DECIMAL with more whole digits than it holds,
// an integer outside its type's range.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dictionary/record_declaration.h"
#include "runtime/decimal.h"

namespace brenvik::dictionary {

class RecordView {
 public:
  RecordView(const RecordLayout& layout, std::span<std::uint8_t> image) : layout_(&layout), image_(image) {}

  const FieldDecl& field(std::string_view name) const;
  // 1-based, groups counted: the numbers field checks and keys use.
  int number(std::string_view name) const;
  std::uint8_t* address(std::string_view name) const { return image_.data() + field(name).offset; }

  // LONG, SHORT, USHORT or BYTE, whichever the field is.
  std::int64_t integer(std::string_view name) const;
  bool set_integer(std::string_view name, std::int64_t value) const;

  // Zero for a number of any type, blanks for a text.
  void set_zero(std::string_view name) const;

  std::string text(std::string_view name) const;  // without trailing blanks
  bool set_text(std::string_view name, std::string_view value) const;

  runtime::Decimal decimal(std::string_view name) const;  // damaged digits read as 0
  bool set_decimal(std::string_view name, const runtime::Decimal& value) const;

 private:
  const RecordLayout* layout_;
  std::span<std::uint8_t> image_;
};

}  // namespace brenvik::dictionary
