/*
 * Converts a byte to a severity: 1, 2, 3 and 5 have one, while 0, 4 and the rest give nullopt.
 */
#include "framework/message.h"

namespace brenvik::framework {

std::optional<Severity> severity_from_byte(std::uint8_t byte) {
  switch (byte) {
    case 1:
      return Severity::question;
    case 2:
      return Severity::program;
    case 3:
      return Severity::fatal;
    case 5:
      return Severity::notice;
    default:
      return std::nullopt;
  }
}

}  // namespace brenvik::framework
