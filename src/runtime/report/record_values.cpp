/*
 * Converts between the raw bytes of a record and a FieldValue, which holds either a Decimal or a
 * string. Both directions first check that the field lies inside the record, then switch on its
 * type code to choose the byte layout. Loading always yields some value, falling back to zero or
 * an empty string, while storing answers false when the value cannot be written.
 */
#include "runtime/report/record_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runtime/packed_decimal.h"
#include "runtime/record_field.h"
#include "runtime/report/value_text.h"

namespace brenvik::runtime::report {

namespace {

// A field that reaches past the end of the record gives an empty span, which load_value() turns
// into an empty string even for a number field.
std::span<const std::uint8_t> bytes_of(const FieldElement& field, std::span<const std::uint8_t> record) {
  if (field.offset + field.element_size > record.size()) return {};
  return record.subspan(field.offset, field.element_size);
}

// Goes through text with nine decimals, so a float holding 0.1 reads as 0.100000001. Infinities
// and NaN have no decimal form and read as 0.
Decimal from_real(double d) {
  if (!std::isfinite(d)) return Decimal{};
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", d);
  return Decimal::parse(text).value_or(Decimal{});
}

// Checks the range before touching the bytes, so a refused value leaves the field unchanged: 300
// for a Byte exceeds 255 and answers false.
template <typename T>
bool store_integer(std::span<std::uint8_t> bytes, const Decimal& value) {
  const auto whole = value.to_int64();
  if (!whole || *whole < std::numeric_limits<T>::min() || *whole > std::numeric_limits<T>::max()) return false;
  store_le<T>(bytes, 0, static_cast<T>(*whole));
  return true;
}

}  // namespace

FieldValue load_value(const FieldElement& field, std::span<const std::uint8_t> record) {
  const auto bytes = bytes_of(field, record);
  if (bytes.empty()) return std::string();
  switch (field.type) {
    case TypeCode::Byte: return Decimal::from_int(bytes[0]);
    case TypeCode::Short: return Decimal::from_int(load_le<std::int16_t>(bytes, 0));
    case TypeCode::UShort: return Decimal::from_int(load_le<std::uint16_t>(bytes, 0));
    case TypeCode::Long:
    case TypeCode::Date:
    case TypeCode::Time: return Decimal::from_int(load_le<std::int32_t>(bytes, 0));
    case TypeCode::ULong: return Decimal::from_int(load_le<std::uint32_t>(bytes, 0));
    case TypeCode::SReal: {
      float f;
      std::memcpy(&f, bytes.data(), sizeof f);
      return from_real(f);
    }
    case TypeCode::Real: {
      double d;
      std::memcpy(&d, bytes.data(), sizeof d);
      return from_real(d);
    }
    case TypeCode::Decimal:
    case TypeCode::PDecimal: return unpack_decimal(bytes, field.places).value_or(Decimal{});
    case TypeCode::CString: {
      // A text that fills the field has no terminating zero; the whole field is then the text.
      const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes.data(), 0, bytes.size()));
      return std::string(reinterpret_cast<const char*>(bytes.data()),
                         end ? static_cast<std::size_t>(end - bytes.data()) : bytes.size());
    }
    case TypeCode::PString: {
      // The length byte is capped at the room behind it, so a damaged count cannot read past the
      // field: in an 11-byte field a length of 200 gives 10 characters.
      const std::size_t n = std::min<std::size_t>(bytes[0], bytes.size() - 1);
      return std::string(reinterpret_cast<const char*>(bytes.data() + 1), n);
    }
    // Fixed-length text keeps its trailing blanks.
    default: return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
}

// REAL and SREAL fields can be loaded but not stored; they reach the default case and answer
// false.
bool store_value(const FieldElement& field, std::span<std::uint8_t> record, const FieldValue& value) {
  if (field.offset + field.element_size > record.size() || field.element_size == 0) return false;
  const auto bytes = record.subspan(field.offset, field.element_size);
  switch (field.type) {
    case TypeCode::Byte: return store_integer<std::uint8_t>(bytes, value_number(value));
    case TypeCode::Short: return store_integer<std::int16_t>(bytes, value_number(value));
    case TypeCode::UShort: return store_integer<std::uint16_t>(bytes, value_number(value));
    case TypeCode::Long:
    case TypeCode::Date:
    case TypeCode::Time: return store_integer<std::int32_t>(bytes, value_number(value));
    case TypeCode::ULong: return store_integer<std::uint32_t>(bytes, value_number(value));
    case TypeCode::Decimal:
    case TypeCode::PDecimal: return pack_decimal(value_number(value), field.places, bytes) == PackStatus::ok;
    case TypeCode::String:
    case TypeCode::CString:
    case TypeCode::PString: {
      const std::string text = std::holds_alternative<std::string>(value) ? std::get<std::string>(value)
                                                                          : std::get<Decimal>(value).to_string();
      if (field.type == TypeCode::String) {
        std::fill(bytes.begin(), bytes.end(), ' ');
        std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
      } else if (field.type == TypeCode::CString) {
        // One byte is kept back for the terminating zero: a 10-byte field takes at most 9
        // characters.
        std::fill(bytes.begin(), bytes.end(), 0);
        std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size() - 1));
      } else {
        // The length must fit in one byte as well as in the field: 280 characters for a 300-byte
        // field are cut to 255. Bytes behind the text keep their old content.
        const std::size_t n = std::min({text.size(), bytes.size() - 1, std::size_t{255}});
        bytes[0] = static_cast<std::uint8_t>(n);
        std::memcpy(bytes.data() + 1, text.data(), n);
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace brenvik::runtime::report
