#pragma once
// TagPayers: the window in which the operator picks the payers a job works
// on. The operator's earlier selection for the job is cleared first (and the
// current payer tagged when `pre_tag` is set); on Continue the selection is
// completed in the tag store and, for recipient jobs (codes above 500),
// turned into the print sequence of the tagged payers' recipients.
// Answers the number selected: tagged payers, or print-sequence records for
// a recipient job; 0 when nothing was selected, the window was cancelled or
// did not open (no current operator).

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::int32_t TagPayers(runtime::WindowSystem& system, std::int16_t job, bool pre_tag);

}  // namespace brenvik::records
