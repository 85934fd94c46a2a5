#pragma once
// The check digit of a social insurance number (SIN) or of the nine-digit
// business number (BN) at the head of a payroll remittance number: the
// modulus-10 (Luhn) check over exactly nine digits.
//
// 0 stands for "no number" and is accepted. A number of fewer than nine
// digits (every negative number too) is refused: a SIN written with a
// leading zero is stored as such a number. A number of more than nine digits
// is refused as well rather than judged on a part of it, so that a typing
// slip that adds a digit is never let through.

#include <cstdint>

namespace brenvik::records {

enum class SinVerdict : std::uint8_t {
  missing,          // 0: accepted, no number given
  valid,            // nine digits whose check digit holds
  too_few_digits,   // below 100000000, negative numbers included
  too_many_digits,  // above 999999999
  check_digit,      // nine digits whose check digit fails
};

constexpr bool is_accepted(SinVerdict verdict) {
  return verdict == SinVerdict::missing || verdict == SinVerdict::valid;
}

SinVerdict check_sin_bn(std::int64_t number);

// For messages and test traces: "missing", "valid", ...
const char* verdict_name(SinVerdict verdict);

}  // namespace brenvik::records
