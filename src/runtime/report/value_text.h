#pragma once
// A field value as a report prints it: through its picture when it has one,
// plainly otherwise, without trailing blanks (they would only shift a text
// that is not left-aligned).

#include <string>
#include <string_view>

#include "runtime/report/layout.h"

namespace brenvik::runtime::report {

std::string value_text(const FieldValue& value, std::string_view picture);

// A value read as a number: a number as it is, a text as the number it
// spells (0 when it spells none).
Decimal value_number(const FieldValue& value);

}  // namespace brenvik::runtime::report
