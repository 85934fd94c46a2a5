/*
 * Converts between Decimal values and packed images of two digits per byte, with the sign in the
 * first half-byte. Packing settles layout, rounding and size before it writes its first byte;
 * unpacking checks each digit as it rebuilds the coefficient, and the number of places comes from
 * the caller both ways.
 */
#include "runtime/packed_decimal.h"

namespace brenvik::runtime {
namespace {
bool valid_layout(std::size_t bytes, int places) {
  return bytes >= 1 && bytes <= kMaxPackedBytes && places >= 0 && places <= packed_digits(static_cast<int>(bytes));
}
}  // namespace

PackStatus pack_decimal(const Decimal& value, int places, std::span<std::uint8_t> image) {
  if (!valid_layout(image.size(), places)) return PackStatus::bad_layout;
  Decimal r;
  try {
    r = value.rounded(places);
  } catch (const DecimalOverflow&) {
    return PackStatus::overflow;
  }
  const int digits = packed_digits(static_cast<int>(image.size()));
  // Checked after rounding, which can add a digit: 99.9 becomes 100 at no places.
  if (r.digits() > digits) return PackStatus::overflow;

  // Half-bytes are filled from the least significant digit, the low half of the
  // last byte, towards the front; the first half-byte is left for the sign.
  Decimal::Coefficient m = r.abs().coefficient();
  // Even steps assign the whole byte and so clear its old contents; odd steps add the high half.
  // Coefficient 123 in two bytes gives 23 hex in the last byte, then 01 in the first.
  for (int i = 0; i < digits; ++i) {
    auto digit = static_cast<std::uint8_t>(m % 10);
    m /= 10;
    std::uint8_t& b = image[image.size() - 1 - static_cast<std::size_t>(i / 2)];
    b = i % 2 == 0 ? static_cast<std::uint8_t>(digit) : static_cast<std::uint8_t>(b | (digit << 4));
  }
  // Has to follow the loop, whose last step overwrites the first byte. In the example above 01
  // becomes D1.
  if (r.is_negative()) image[0] = static_cast<std::uint8_t>(image[0] | (kNegativeSign << 4));
  return PackStatus::ok;
}

std::optional<Decimal> unpack_decimal(std::span<const std::uint8_t> image, int places) {
  if (!valid_layout(image.size(), places)) return std::nullopt;
  Decimal::Coefficient c = 0;
  for (std::size_t i = 0; i < image.size(); ++i) {
    std::uint8_t high = image[i] >> 4, low = image[i] & 0x0F;
    // The high half of the first byte is the sign, not a digit.
    if (i != 0) {
      if (high > 9) return std::nullopt;
      c = c * 10 + high;
    }
    if (low > 9) return std::nullopt;
    c = c * 10 + low;
  }
  bool negative = (image[0] >> 4) != 0;
  return Decimal::of(negative ? -c : c, places);
}

Decimal packed_max(int bytes, int places) {
  Decimal::Coefficient c = 0;
  for (int i = 0; i < packed_digits(bytes); ++i) c = c * 10 + 9;
  return Decimal::of(c, places);
}

}  // namespace brenvik::runtime
