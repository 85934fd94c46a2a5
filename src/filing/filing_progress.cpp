/*
 * Turns a pass's counts into a whole percentage and the text that shows it.
 */
#include "filing/filing_progress.h"

namespace brenvik::filing {

int percent_done(std::uint64_t done, std::uint64_t total) {
  if (total == 0 || done >= total) return 100;
  // Rounds down: 2 of 3 gives 66, so 100 appears only at the end.
  return static_cast<int>(done * 100 / total);
}

std::string percent_text(int percent) { return std::to_string(percent) + "% Completed"; }

}  // namespace brenvik::filing
