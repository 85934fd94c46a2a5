#include "records/sin_check.h"

namespace brenvik::records {
namespace {

constexpr std::int64_t kLowestNineDigits = 100000000;
constexpr std::int64_t kHighestNineDigits = 999999999;

int digit_sum(std::int64_t value) {
  int sum = 0;
  for (; value > 0; value /= 10) sum += static_cast<int>(value % 10);
  return sum;
}

// Digits d1..d9 from the left: the odd-placed digits count as they are; the
// even-placed ones are read as one four-digit number d2 d4 d6 d8 which is
// doubled as a whole. Summing the digits of that product equals doubling each
// digit and summing the digits of each product, which is the Luhn step.
bool luhn_holds(std::int64_t nine_digits) {
  int digits[9];
  for (int i = 8; i >= 0; --i, nine_digits /= 10) digits[i] = static_cast<int>(nine_digits % 10);
  const int odd = digits[0] + digits[2] + digits[4] + digits[6] + digits[8];
  const std::int64_t even = digits[1] * 1000 + digits[3] * 100 + digits[5] * 10 + digits[7];
  return (odd + digit_sum(2 * even)) % 10 == 0;
}

}  // namespace

SinVerdict check_sin_bn(std::int64_t number) {
  if (number == 0) return SinVerdict::missing;
  if (number < kLowestNineDigits) return SinVerdict::too_few_digits;
  if (number > kHighestNineDigits) return SinVerdict::too_many_digits;
  return luhn_holds(number) ? SinVerdict::valid : SinVerdict::check_digit;
}

const char* verdict_name(SinVerdict verdict) {
  switch (verdict) {
    case SinVerdict::missing: return "missing";
    case SinVerdict::valid: return "valid";
    case SinVerdict::too_few_digits: return "too few digits";
    case SinVerdict::too_many_digits: return "too many digits";
    case SinVerdict::check_digit: return "check digit fails";
  }
  return "unknown";
}

}  // namespace brenvik::records
