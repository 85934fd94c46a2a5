#pragma once
// TransferWinData: the File menu's copy of payer data from one data folder
// to another, on a thread of its own. The window GetDataTfrDirs asks for
// the two folders; the payer tag list (job 1) picks the payers of the From
// folder; they are copied with their recipients under the progress window,
// and a box says what was stored.
//
// The payer and employee file-name globals (G:FileParent, G:FileChild)
// name the From or To files only while this thread opens its files, and
// are put back at once: every other procedure keeps working on the current
// data folder while the copy runs.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::filing::transfers {

// 1 when the operator continued with acceptable folders (G:FileParent,
// G:FileChild, G:FileParentTo and G:FileChildTo then name the From and To
// files); 2 otherwise.
std::uint8_t GetDataTfrDirs(runtime::WindowSystem& system);

void TransferWinData(runtime::WindowSystem& system);

}  // namespace brenvik::filing::transfers
