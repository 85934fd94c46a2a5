// The nine-digit check: what is accepted, what is refused and why, against
// an independent digit-by-digit Luhn computation.

#include "records/sin_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::records {
namespace {

// The textbook Luhn check, digit by digit from the left over nine digits.
bool luhn_by_digits(const std::string& nine) {
  int sum = 0;
  for (std::size_t i = 0; i < nine.size(); ++i) {
    int d = nine[i] - '0';
    if (i % 2 == 1) {
      d *= 2;
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  return sum % 10 == 0;
}

struct Case {
  std::int64_t number;
  SinVerdict verdict;
};

TEST(SinCheck, VerdictsOfTheEdgeCases) {
  const std::vector<Case> cases = {
      {0, SinVerdict::missing},
      {1, SinVerdict::too_few_digits},
      {46454286, SinVerdict::too_few_digits},  // 046 454 286 written with its leading zero lost
      {99999999, SinVerdict::too_few_digits},
      {-1, SinVerdict::too_few_digits},
      {-130692544, SinVerdict::too_few_digits},
      {INT64_MIN, SinVerdict::too_few_digits},
      {100000009, SinVerdict::valid},
      {130692544, SinVerdict::valid},
      {193456787, SinVerdict::valid},
      {123456782, SinVerdict::valid},
      {999999998, SinVerdict::valid},
      {123456789, SinVerdict::check_digit},
      {100000000, SinVerdict::check_digit},
      {999999999, SinVerdict::check_digit},
      // Ten digits and more are refused, even when the first nine pass.
      {1000000000, SinVerdict::too_many_digits},
      {1306925440, SinVerdict::too_many_digits},
      {1306925447, SinVerdict::too_many_digits},
      {2147483647, SinVerdict::too_many_digits},
      {INT64_MAX, SinVerdict::too_many_digits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(check_sin_bn(c.number), c.verdict) << verdict_name(check_sin_bn(c.number));
  }
}

TEST(SinCheck, OnlyMissingAndValidAreAccepted) {
  EXPECT_TRUE(is_accepted(SinVerdict::missing));
  EXPECT_TRUE(is_accepted(SinVerdict::valid));
  EXPECT_FALSE(is_accepted(SinVerdict::too_few_digits));
  EXPECT_FALSE(is_accepted(SinVerdict::too_many_digits));
  EXPECT_FALSE(is_accepted(SinVerdict::check_digit));
}

// Any one digit changed (to each of the nine other values, the first digit
// never to 0) turns a passing number into a failing one.
TEST(SinCheck, ChangingAnyOneDigitOfAPassingNumberFails) {
  for (const std::string passing : {"130692544", "193456787", "123456782", "999999998", "100000009"}) {
    ASSERT_EQ(check_sin_bn(std::stoll(passing)), SinVerdict::valid) << passing;
    for (std::size_t position = 0; position < passing.size(); ++position) {
      for (char digit = '0'; digit <= '9'; ++digit) {
        if (digit == passing[position] || (position == 0 && digit == '0')) continue;
        std::string changed = passing;
        changed[position] = digit;
        SCOPED_TRACE(changed);
        EXPECT_EQ(check_sin_bn(std::stoll(changed)), SinVerdict::check_digit);
      }
    }
  }
}

// Over a sweep of nine-digit numbers, the verdict agrees with the
// digit-by-digit computation, and exactly one last digit completes each head.
TEST(SinCheck, AgreesWithTheDigitByDigitLuhnCheck) {
  for (std::int64_t head = 10000000; head < 100000000; head += 7919) {
    int completing = 0;
    for (int last = 0; last <= 9; ++last) {
      const std::int64_t number = head * 10 + last;
      const bool expected = luhn_by_digits(std::to_string(number));
      ASSERT_EQ(check_sin_bn(number) == SinVerdict::valid, expected) << number;
      completing += expected ? 1 : 0;
    }
    ASSERT_EQ(completing, 1) << head;
  }
}

}  // namespace
}  // namespace brenvik::records
