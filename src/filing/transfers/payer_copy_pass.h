#pragma once
// The copy of chosen payers, each with all its recipients, from the payer
// and employee files of one data directory into those of another, under
// new numbers. The source is read through Payer and Employee, the copies
// are written through Payer2 and Recipient2; the caller has opened each on
// its directory's file. Each payer with its recipients is stored in one
// transaction.

#include <cstdint>
#include <vector>

#include "filing/filing_progress.h"
#include "filing/transfers/transfer_outcome.h"

namespace brenvik::filing::transfers {

// The payers the operator `user` tagged for job `job`, in the order of the
// tag file's payer key (by summary name).
std::vector<std::int32_t> tagged_payers(std::int32_t user, std::int16_t job);

// Copies `payers` (numbers in the source payer file); a number no longer
// there is noted and passed over. `progress` counts payers.
TransferOutcome CopyPayers(const std::vector<std::int32_t>& payers, FilingProgress& progress);

}  // namespace brenvik::filing::transfers
