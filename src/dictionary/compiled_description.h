#pragma once
// The compiled field description of a declaration: what the drivers read to
// learn a record's fields. Labels carry the record type's prefix
// ("EMP2:SURNAME_1"); the record's own entry is labelled "<prefix>:RECORD".

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "dictionary/record_types.h"

namespace brenvik::dictionary {

std::vector<std::uint8_t> build_field_description(const RecordLayout& layout, std::string_view prefix);

// The stream of a record type: built once on first use, then shared, read-only,
// by every thread.
std::span<const std::uint8_t> field_description(RecordType type);

}  // namespace brenvik::dictionary
