#pragma once
// The procedures of the Reports menu, each run on its own thread: the
// operator tags the payers (and, for the reconciliation, chooses the
// columns), then the listing frame runs the report. `start_mode` is what
// the menu command stored: 1 by name, 2 by identifier.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::printing::reports {

void RptPayerStatus(runtime::WindowSystem& system);
void RptEmployeeList(runtime::WindowSystem& system, std::uint8_t start_mode);
void RptRecon(runtime::WindowSystem& system, std::uint8_t start_mode);
// The audit report over the payers tagged for it.
void RptAuditT4E(runtime::WindowSystem& system);
// "T4E &Audit": with start mode 1, the payers are tagged, then the audit runs.
void PrintAuditT4E(runtime::WindowSystem& system, std::uint8_t start_mode);

}  // namespace brenvik::printing::reports
