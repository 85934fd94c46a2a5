/*
 * Reads and writes single fields inside a record buffer that the view does not own. An accessor
 * finds the field's declaration by name, checks that its type suits the call, and only then
 * touches the bytes at the declared offset. A wrong name or type throws logic_error, while a value
 * that does not fit is answered with false, which keeps programming faults apart from bad data.
 * The setters are const because they change the buffer and not the view.
 */
#include "dictionary/record_view.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "runtime/packed_decimal.h"
#include "runtime/record_field.h"
#include "runtime/text_field.h"

namespace brenvik::dictionary {

// Searches the layout in order and compares exactly, letter case included. The reference points
// into the layout, so it may outlive the view.
const FieldDecl& RecordView::field(std::string_view name) const {
  for (const FieldDecl& f : layout_->fields)
    if (f.name == name) return f;
  throw std::logic_error("record has no field " + std::string(name));
}

// A group takes a number of its own: in the Transmitter layout AUTOINC is 1, SENDER is 2 and
// NAME01 is 3.
int RecordView::number(std::string_view name) const {
  for (std::size_t i = 0; i < layout_->fields.size(); ++i)
    if (layout_->fields[i].name == name) return static_cast<int>(i + 1);
  throw std::logic_error("record has no field " + std::string(name));
}

std::int64_t RecordView::integer(std::string_view name) const {
  const FieldDecl& f = field(name);
  switch (f.type) {
    case TypeCode::Long: return runtime::load_long(image_, f.offset);
    case TypeCode::Short: return runtime::load_short(image_, f.offset);
    case TypeCode::UShort: return runtime::load_ushort(image_, f.offset);
    case TypeCode::Byte: return image_[f.offset];
    default: throw std::logic_error("field " + std::string(name) + " is not an integer");
  }
}

bool RecordView::set_integer(std::string_view name, std::int64_t value) const {
  const FieldDecl& f = field(name);
  // Takes the limits in their own types and compares them with the full 64-bit value, so nothing
  // is cut off before the test. 40000 passes for a USHORT but not for a SHORT, whose highest value
  // is 32767.
  auto fits = [value](auto lowest, auto highest) { return value >= lowest && value <= highest; };
  switch (f.type) {
    case TypeCode::Long:
      if (!fits(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())) return false;
      runtime::store_long(image_, f.offset, static_cast<std::int32_t>(value));
      return true;
    case TypeCode::Short:
      if (!fits(std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max())) return false;
      runtime::store_short(image_, f.offset, static_cast<std::int16_t>(value));
      return true;
    case TypeCode::UShort:
      if (!fits(0, std::numeric_limits<std::uint16_t>::max())) return false;
      runtime::store_ushort(image_, f.offset, static_cast<std::uint16_t>(value));
      return true;
    case TypeCode::Byte:
      if (!fits(0, 255)) return false;
      image_[f.offset] = static_cast<std::uint8_t>(value);
      return true;
    default: throw std::logic_error("field " + std::string(name) + " is not an integer");
  }
}

void RecordView::set_zero(std::string_view name) const {
  const FieldDecl& f = field(name);
  // No single filler byte would suit a group, whose members may be texts and numbers side by side.
  if (f.type == TypeCode::Group) throw std::logic_error("field " + std::string(name) + " is a group");
  // A DECIMAL zero goes through pack_decimal, so it gets the stored form that decimal() unpacks.
  if (f.type == TypeCode::Decimal) {
    set_decimal(name, runtime::Decimal{});
    return;
  }
  std::fill_n(image_.data() + f.offset, f.size(), f.type == TypeCode::String ? std::uint8_t{' '} : std::uint8_t{0});
}

std::string RecordView::text(std::string_view name) const {
  const FieldDecl& f = field(name);
  if (f.type != TypeCode::String) throw std::logic_error("field " + std::string(name) + " is not a text");
  return std::string(runtime::string_clipped(runtime::text_bytes_view(image_, f.offset, f.size())));
}

bool RecordView::set_text(std::string_view name, std::string_view value) const {
  const FieldDecl& f = field(name);
  if (f.type != TypeCode::String) throw std::logic_error("field " + std::string(name) + " is not a text");
  // Trailing blanks do not count: ten letters and two blanks still fit a field of 10. The test
  // comes before the write, so a refused text leaves the field untouched.
  if (runtime::clip(value).size() > f.size()) return false;
  return runtime::assign_string(runtime::text_bytes(image_, f.offset, f.size()), value);
}

runtime::Decimal RecordView::decimal(std::string_view name) const {
  const FieldDecl& f = field(name);
  if (f.type != TypeCode::Decimal) throw std::logic_error("field " + std::string(name) + " is not a DECIMAL");
  return runtime::unpack_decimal(image_.subspan(f.offset, f.size()), f.places).value_or(runtime::Decimal{});
}

bool RecordView::set_decimal(std::string_view name, const runtime::Decimal& value) const {
  const FieldDecl& f = field(name);
  if (f.type != TypeCode::Decimal) throw std::logic_error("field " + std::string(name) + " is not a DECIMAL");
  // Any status other than ok becomes false, not just one for too many digits.
  return runtime::pack_decimal(value, f.places, image_.subspan(f.offset, f.size())) == runtime::PackStatus::ok;
}

}  // namespace brenvik::dictionary
