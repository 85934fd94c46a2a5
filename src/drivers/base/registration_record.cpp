/*
 * Reports texts that break the record's layout rules while an image is built, and reads the driver
 * name and feature bits back out of a finished image.
 */
#include "drivers/base/registration_record.h"

#include <stdexcept>
#include <string>

namespace brenvik::drivers {

namespace detail {

// The limit named in the message is width - 1, as one byte is kept for the terminating zero.
void registration_text_too_long(std::string_view field, std::size_t length, std::size_t width) {
  throw std::length_error("registration record: " + std::string(field) + " of " +
                          std::to_string(length) + " characters does not fit its " +
                          std::to_string(width) + "-byte field (at most " +
                          std::to_string(width - 1) + ")");
}

void registration_text_has_zero(std::string_view field) {
  throw std::invalid_argument("registration record: " + std::string(field) +
                              " holds a zero byte, which would cut it short");
}

}  // namespace detail

// The view points into the image, so the image must outlive it.
std::string_view registration_driver_name(const RegistrationImage& image) {
  namespace L = registration_layout;
  const char* text = reinterpret_cast<const char*>(image.data() + L::kDriverName);
  std::size_t length = 0;
  // The field always ends in a zero when we built it; a foreign image that
  // fills it entirely still stops at its end.
  while (length < L::kDriverNameWidth && text[length] != '\0') ++length;
  return {text, length};
}

std::uint32_t registration_feature_bits(const RegistrationImage& image) {
  namespace L = registration_layout;
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The lowest byte comes first: 05 00 80 04 reads as 0x04800005.
    bits |= static_cast<std::uint32_t>(image[L::kFeatureBits + i]) << (8 * i);
  }
  return bits;
}

bool registration_feature_bit(const RegistrationImage& image, int bit) {
  // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so such bits are
  // answered first.
  if (bit < 0 || bit > 31) return false;
  return ((registration_feature_bits(image) >> bit) & 1u) != 0;
}

}  // namespace brenvik::drivers
