#pragma once
// PrintT4ESlips: the slip run behind the Forms menu's two slip commands.
// Selects the slips (start mode 1: individual recipients, 2: payers), asks
// for the copies, printer and tray, and prints the copies chosen (see
// slip_run.h). Runs on the thread the main frame started for it.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::printing::slips {

void PrintT4ESlips(runtime::WindowSystem& system, std::uint8_t start_mode);

}  // namespace brenvik::printing::slips
