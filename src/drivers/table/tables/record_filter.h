#pragma once
// A filtered BUILD's expression bound to the table's record: each name in it
// is a field of the record, found by its label or its name without regard to
// ASCII case.

#include <optional>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "runtime/filter_expression.h"

namespace brenvik::table {

// The binding of the block's fields (GROUPs read as text; a dimensioned
// field as its first element).
runtime::FilterBinding record_field_binding(const drivers::DrvFCB& block);

// The expression bound to the block's record; none with the problem filled
// when it is refused.
std::optional<runtime::FilterExpression> bind_record_filter(const drivers::DrvFCB& block, std::string_view text,
                                                           runtime::FilterProblem* problem = nullptr);

}  // namespace brenvik::table
