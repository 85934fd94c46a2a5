#pragma once
// What a transfer or an import did, for the box that ends it: how many payers
// and recipients were stored, the records passed over and why, and how the
// run ended. Each payer (with its recipients) or imported record is stored in
// one transaction, so a run that stops part-way has stored exactly the units
// counted here and nothing of the one it stopped in.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/message_box.h"

namespace brenvik::filing::transfers {

enum class TransferEnd : std::uint8_t {
  completed,
  cancelled,  // the operator's Cancel, between two units
  failed,     // a file error; `failure` says which
};

struct TransferOutcome {
  TransferEnd end = TransferEnd::completed;
  int payers = 0;      // payers stored
  int recipients = 0;  // recipients stored
  // One line per record passed over or changed on the way in ("Line 4:
  // the SIN 123456789 fails its check; stored as 0").
  std::vector<std::string> notes;
  // Every value an import cut to what it takes, each with its record, the
  // field and what was kept: all are listed, so the office can correct them.
  std::vector<std::string> cuts;
  std::string failure;

  bool ok() const { return end == TransferEnd::completed; }
};

// The closing box: what was stored, then the notes (the first twenty and
// how many more), then every value cut; the failure or the cancel.
runtime::MessageBoxRequest outcome_box(const TransferOutcome& outcome, bool french);

}  // namespace brenvik::filing::transfers
