#include "records/business_number.h"

namespace brenvik::records {

std::int64_t business_number_of(const runtime::Decimal& remittance_number) {
  runtime::Decimal::Coefficient divisor = 10000;
  for (int i = 0; i < remittance_number.scale(); ++i) divisor *= 10;
  // A DECIMAL holds at most 31 digits, so the quotient of a value of up to
  // 31 digits by 10^4 or more may still pass int64: clamp it, the check then
  // refuses it as too long.
  const runtime::Decimal::Coefficient whole = remittance_number.coefficient() / divisor;
  if (whole > INT64_MAX) return INT64_MAX;
  if (whole < INT64_MIN) return INT64_MIN;
  return static_cast<std::int64_t>(whole);
}

}  // namespace brenvik::records
