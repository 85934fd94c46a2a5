/*
 * Maps each filing status to a fixed English phrase, whatever the operator's language.
 */
#include "filing/filing_result.h"

namespace brenvik::filing {

const char* status_name(FilingStatus status) {
  switch (status) {
    case FilingStatus::written: return "written";
    case FilingStatus::nothing_to_file: return "nothing to file";
    case FilingStatus::refused: return "refused";
    case FilingStatus::cancelled: return "cancelled";
    case FilingStatus::failed: return "failed";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "?";
}

}  // namespace brenvik::filing
