#pragma once
// The business number inside a payroll remittance number. The remittance
// number is kept as one 13-digit number: the nine-digit business number
// followed by the four-digit account number ("123456789 RP 0001" is
// 1234567890001). The business number is its whole part divided by 10000,
// so a number entered without its account number (nine digits in all)
// yields a five-digit business number, which the check refuses.

#include <cstdint>

#include "runtime/decimal.h"

namespace brenvik::records {

// Truncated toward zero (a negative remittance number gives a negative
// business number, which the check refuses). Places, if any, are dropped first.
std::int64_t business_number_of(const runtime::Decimal& remittance_number);

}  // namespace brenvik::records
