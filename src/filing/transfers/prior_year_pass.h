#pragma once
// The copy of the previous year's payers, each with its recipients, into
// the current year's payer and employee files under new numbers. The
// previous year's files (Payer2014, Employee2014, named by
// G:PriorPayerFile and G:PriorEmployeeFile) are only read. Each payer with
// its recipients and counts is stored in one transaction.

#include <cstdint>
#include <optional>
#include <string>

#include "filing/filing_progress.h"
#include "filing/transfers/transfer_outcome.h"

namespace brenvik::filing::transfers {

struct PriorYearOptions {
  bool year_current = true;    // payers of earlier years move to the current tax year
  bool money_zero = true;      // amounts become zero
  bool delete_zero = true;     // recipients without slips of the previous year stay behind

  // As G:StartMode carries them: delete 4 + money 2 + year 1.
  std::uint8_t code() const;
  static PriorYearOptions from_code(std::uint8_t code);
};

// Whether last year's two files can be transferred: each is there, opens
// and reads to its end in the orders the transfer reads it. The reason when
// not ("the file .../T4EP140.BQT cannot be read: ..."). Nothing is reported
// on the way: a damaged file must not end the program through the open's
// fatal message. Runs on the calling thread's dictionary, whose two files
// must not be in use.
std::optional<std::string> PriorYearFilesUnreadable();

// Runs on the calling thread's dictionary; `progress` counts payers. Last
// year's files are checked as above before anything is stored.
TransferOutcome TransferPriorYear(const PriorYearOptions& options, FilingProgress& progress);

}  // namespace brenvik::filing::transfers
