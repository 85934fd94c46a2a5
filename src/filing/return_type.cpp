/*
 * Turns the one-character return type into its enum value and that value into the codes for the
 * records and the file name; only the first step can refuse.
 */
#include "filing/return_type.h"

namespace brenvik::filing {

std::optional<ReturnType> return_type_of(std::string_view code) {
  // Testing the size first keeps code[0] off an empty view, and refuses "12" instead of reading it
  // as "1".
  if (code.size() != 1) return std::nullopt;
  switch (code[0]) {
    case '1': return ReturnType::original;
    case '2': return ReturnType::amended;
    case '3': return ReturnType::cancelled;
    default: return std::nullopt;
  }
}

char transmitter_data_type(ReturnType type) { return type == ReturnType::original ? 'O' : 'A'; }

char slip_report_code(ReturnType type) {
  switch (type) {
    case ReturnType::original: return 'O';
    case ReturnType::amended: return 'A';
    case ReturnType::cancelled: return 'C';
  }
  // Reached only by a value outside the three enumerators, such as one made by a cast.
  return 'O';
}

std::string_view file_name_type(ReturnType type, bool french) {
  switch (type) {
    case ReturnType::original: return "ORG";
    case ReturnType::amended: return "MOD";
    case ReturnType::cancelled: return french ? "ANN" : "CXL";
  }
  return "ORG";
}

}  // namespace brenvik::filing
