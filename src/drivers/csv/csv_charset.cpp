/*
 * Judges one byte at a time; the control-character test comes before the OEM shortcut, so it holds
 * for both character sets.
 */
#include "drivers/csv/csv_charset.h"

namespace brenvik::csv {

bool is_valid_text_byte(std::uint8_t byte, bool oem) noexcept {
  if (byte == '\t' || byte == '\n' || byte == '\r') return true;
  if (byte < 0x20 || byte == 0x7F) return false;
  if (oem) return true;
  switch (byte) {
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
      return false;
    default:
      return true;
  }
}

}  // namespace brenvik::csv
