#pragma once
// Small helpers the property answers share. Not for drivers.

#include <cstdint>
#include <string>
#include <string_view>

namespace brenvik::drivers::detail {

inline std::string yes_no(bool value) { return value ? "1" : "0"; }

// A value given to a numeric property, read as the runtime reads a number in
// text: blanks, an optional sign and the digits up to the first other
// character; no digits read as 0. Saturates at the int64 range.
std::int64_t value_number(std::string_view value);

}  // namespace brenvik::drivers::detail
