#pragma once
// The imports of recipients of the current payer from other software's
// files, read from the start directory: the fixed-column text file
// "Drolm.prn" (ImportSpecialData) and the comma-separated "Wickgate.csv"
// (ImportWickgate). Every input record becomes a new Employee record of the
// current payer, and the payer's counts follow.
//
// The file is read once, through its driver, and every rule applied before
// anything is stored: a file with any record that cannot be imported (a
// malformed line, a value too wide for a field that is never cut, an amount
// that is no amount, a box total too wide for its box, what the recipient
// form refuses, a letter without a Windows-1252 form) or that would take the
// payer past the 32,767 recipients it can hold is refused as a whole, each
// such record named in the closing box, so the operator corrects the file
// and imports it once. A SIN that fails its check does not refuse the file:
// that recipient is stored with SIN 0 and named; a value cut to what the
// import takes is listed with what was kept. The records read are then
// stored, a hundred to a transaction, each hundred numbered before its
// transaction begins: a run that fails part-way has stored exactly the
// first records of the file, as many as the box counts.

#include <cstdint>

#include "filing/filing_progress.h"
#include "filing/transfers/transfer_outcome.h"
#include "runtime/window_system.h"

namespace brenvik::filing::transfers {

enum class ImportSource : std::uint8_t { special, wickgate };

// The pass on the calling thread's dictionary; `progress` counts records.
TransferOutcome ImportRecipients(ImportSource source, FilingProgress& progress);

// The menu's procedures: the pass under the progress window, then the box
// that says what was stored.
void ImportSpecialData(runtime::WindowSystem& system);
void ImportWickgate(runtime::WindowSystem& system);

}  // namespace brenvik::filing::transfers
