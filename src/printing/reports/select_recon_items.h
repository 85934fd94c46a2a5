#pragma once
// SelectReconItems: the dialog "Financial Data to be Reported", in which the
// operator chooses the reconciliation report's six columns from the
// reconciliation items (Lookup topic 27, by description). The choice stored
// in the settings is shown on opening; a stored number that is no item of
// the topic shows an empty column. "&Print" stores the six columns and
// answers 1; "Cancel" (or closing) stores nothing and answers 2.
//
// The columns chosen go to `chosen` as well: a settings file that cannot be
// written loses the choice for the next time, not for this report.

#include <cstdint>

#include "printing/reports/recon_items.h"
#include "runtime/window_system.h"

namespace brenvik::printing::reports {

namespace recon_dialog {
inline constexpr int kFirstColumn = 1;  // drop lists 1 to 6
inline constexpr int kCancel = 10;
inline constexpr int kPrint = 11;
}  // namespace recon_dialog

std::int32_t SelectReconItems(runtime::WindowSystem& system, ReconChoice* chosen = nullptr);

}  // namespace brenvik::printing::reports
