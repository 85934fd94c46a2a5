#pragma once
// The return type of a filing (the transmitter's data type, one character):
// "1" original, "2" amended, "3" cancelled, and the codes each record and the
// file name carry for it. Any other character is no return type: the run
// refuses it, so no slip is ever filed with a blank report type.

#include <optional>
#include <string_view>

namespace brenvik::filing {

enum class ReturnType : char { original = '1', amended = '2', cancelled = '3' };

std::optional<ReturnType> return_type_of(std::string_view code);

// Transmitter record position 4: "O" original, "A" amended or cancelled.
char transmitter_data_type(ReturnType type);
// Slip report code: "O", "A", "C".
char slip_report_code(ReturnType type);
// The file name's piece: "ORG", "MOD", "CXL" ("ANN" for cancelled in French).
std::string_view file_name_type(ReturnType type, bool french);

}  // namespace brenvik::filing
