#pragma once
// The two 256-entry code-page charts behind codepage.h. Internal: use the
// conversions in codepage.h instead.

#include <array>

namespace brenvik::platform::detail {

// Byte -> Unicode scalar value, indexed by the unsigned byte.
const std::array<char32_t, 256>& cp1252_table();
const std::array<char32_t, 256>& cp850_table();

}  // namespace brenvik::platform::detail
