#pragma once
// The imports of recipients of the current payer from other software's
// files, read from the start directory: the fixed-column text file
// "Drolm.prn" (ImportSpecialData) and the comma-separated "Wickgate.csv"
// (ImportWickgate). Every input record becomes a new Employee record of the
// current payer, and the payer's counts follow.
//
// A record that cannot be read (a malformed line, a value too wide for its
// field, an amount that is no amount) is passed over and named by its line
// in the closing box; a SIN that fails its check is stored as 0 and named
// too. Records are stored a hundred to a transaction: a run that fails
// part-way has stored exactly the records the box counts.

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
