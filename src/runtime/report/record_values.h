#pragma once
// Field values read from and written to a record image, by the field's
// entry in the record's description: numbers as Decimal, texts as bytes.

#include <cstdint>
#include <span>

#include "runtime/field_description.h"
#include "runtime/report/layout.h"

namespace brenvik::runtime::report {

// The field's value. REAL and SREAL read as their nearest decimal; a damaged
// DECIMAL reads as 0.
FieldValue load_value(const FieldElement& field, std::span<const std::uint8_t> record);

// Writes a value into the field: a number into a number field (rounded to
// its places), a text into a text field (cut or blank-padded to its length).
// A number for a text field is written as its text, a text for a number
// field as the number it spells. False when the value does not fit (an
// integer out of range, too many whole digits) or the type cannot be
// written; the field is then left as it was.
bool store_value(const FieldElement& field, std::span<std::uint8_t> record, const FieldValue& value);

}  // namespace brenvik::runtime::report
