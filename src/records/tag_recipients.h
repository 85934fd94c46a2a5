#pragma once
// TagRecipients: the window in which the operator picks single recipients
// of the current payer for a recipient job (the slips, 501; the recipient
// labels, 504). The operator's earlier selection for the job is cleared
// first; on Continue the tagged recipients become the job's print sequence.
// Answers its number of records; 0 when nothing was selected, the window was
// cancelled or did not open (no operator, no current payer).

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::int32_t TagRecipients(runtime::WindowSystem& system, std::int16_t job);

}  // namespace brenvik::records
