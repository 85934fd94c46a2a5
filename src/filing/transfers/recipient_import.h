#pragma once
// The imports of recipients of the current payer from other software's
// files, read from the start directory: the fixed-column text file
// "Drolm.prn" (ImportSpecialData) and the comma-separated "Wickgate.csv"
// (ImportWickgate). Every input record becomes a new Employee record of the
// current payer, and the payer's counts follow.
//
// The file is read twice. The first pass applies every rule and stores
// nothing: a file with any record that cannot be imported (a malformed line,
// a value too wide for its field, an amount that is no amount, a box total
// too wide for its box) is refused as a whole, each such record named in the
// closing box, so the operator corrects the file and imports it once. A SIN
// that fails its check does not refuse the file: that recipient is stored
// with SIN 0 and named. The second pass stores the records, a hundred to a
// transaction: a run that fails part-way has stored exactly the records the
// box counts.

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
