#pragma once
// The current payer (G:CurrentPayer, G:CurrentPayerName) and how the main
// frame's status bar shows it.

#include "dictionary/record_view.h"
#include "runtime/window_system.h"

namespace brenvik::records {

// The payer in `payer` becomes current; zone 2 shows "Payer = " and its name
// (what the payer form does while it is open).
void MakeCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer);
// The payer in `payer` becomes current; zone 3 shows it and zone 2 its data type.
void SelectCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer);
// No payer is current; zone 3 reads "Payer = " alone.
void ClearCurrentPayer(runtime::WindowSystem& system);
// Zones 3 and 2 from G:CurrentPayerName and the data type in `payer`.
void ShowCurrentPayer(runtime::WindowSystem& system, const dictionary::RecordView& payer);

}  // namespace brenvik::records
