// The business number taken from a payroll remittance number, and the check
// applied to it as the payer form applies it.

#include "records/business_number.h"

#include <gtest/gtest.h>

#include <vector>

#include "records/sin_check.h"

namespace brenvik::records {
namespace {

using runtime::Decimal;

struct Case {
  const char* remittance;
  std::int64_t business_number;
  SinVerdict verdict;
};

TEST(BusinessNumber, IsTheFirstNineOfThirteenDigits) {
  const std::vector<Case> cases = {
      {"0", 0, SinVerdict::missing},
      {"1306925440001", 130692544, SinVerdict::valid},  // 130692544 RP 0001
      {"1306925449999", 130692544, SinVerdict::valid},
      {"1306925430001", 130692543, SinVerdict::check_digit},
      {"1934567870000", 193456787, SinVerdict::valid},
      // Entered without the account number: a five-digit business number.
      {"130692544", 13069, SinVerdict::too_few_digits},
      // An account number alone.
      {"9999", 0, SinVerdict::missing},
      {"-1306925440001", -130692544, SinVerdict::too_few_digits},
      {"9999999999999", 999999999, SinVerdict::check_digit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remittance);
    const std::int64_t bn = business_number_of(*Decimal::parse(c.remittance));
    EXPECT_EQ(bn, c.business_number);
    EXPECT_EQ(check_sin_bn(bn), c.verdict);
  }
}

TEST(BusinessNumber, PlacesAreDroppedBeforeTheDivision) {
  EXPECT_EQ(business_number_of(*Decimal::parse("1306925440001.99")), 130692544);
  EXPECT_EQ(business_number_of(Decimal::of(13069254400019, 1)), 130692544);
}

TEST(BusinessNumber, AValueBeyondInt64IsRefusedNotWrapped) {
  const Decimal huge = *Decimal::parse("9999999999999999999999999999999");  // 31 digits
  const std::int64_t bn = business_number_of(huge);
  EXPECT_EQ(bn, INT64_MAX);
  EXPECT_EQ(check_sin_bn(bn), SinVerdict::too_many_digits);
  EXPECT_EQ(check_sin_bn(business_number_of(huge.negated())), SinVerdict::too_few_digits);
}

}  // namespace
}  // namespace brenvik::records
