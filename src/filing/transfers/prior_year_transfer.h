#pragma once
// TransferOldWinData: the File menu's import of the previous year's data,
// on a thread of its own. The window GetOldTfrDirs asks for the previous
// year's data folder and the three options; the payers of that year are
// then copied with their recipients under the progress window, and a box
// says what was stored.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::filing::transfers {

// The settings key of the previous year's folder in Norve.ini
// ("DataPathT4E14" for tax year 2015).
std::string prior_year_settings_key();

// 1 when the operator continued with a folder that holds a previous-year
// payer file (G:PriorYearPath, G:PriorPayerFile, G:PriorEmployeeFile and
// G:StartMode are then set); 2 otherwise.
std::uint8_t GetOldTfrDirs(runtime::WindowSystem& system);

void TransferOldWinData(runtime::WindowSystem& system);

}  // namespace brenvik::filing::transfers
