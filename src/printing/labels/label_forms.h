#pragma once
// The two label reports on the form frame (label kind: no preview, each
// page to the printer as it finishes, a cancelled run keeps what printed).
//
//   PrintPayerLabels      the payers tagged for job 17 by the operator, by
//                         name; per payer one label per T4E slip and/or per
//                         recipient on file (the larger), plus the extras.
//   PrintRecipientLabels  the operator's print sequence of job 504, by payer
//                         then name; one label per recipient when "On file"
//                         is ticked, or when "T4E slips" is and the
//                         recipient's slip prints; else none (no position).
//
// Both read their choice from section "Labels" and step over the positions
// already used (SkipQty, taken within one sheet) before their first label.
// The labels reach the printer as one job when the report closes; once that
// job went through (a cancelled run's too: it prints the labels made before
// the cancel), SkipQty is the position after its last label. A job that
// failed printed nothing, and SkipQty stays where it was.
//
// A test print prints one row of X's for the first record, and advances
// SkipQty like a real print: its labels take positions on the sheet.

#include <cstdint>
#include <string>

#include "runtime/report/print_sink.h"
#include "runtime/window_system.h"

namespace brenvik::printing::labels {

struct LabelArguments {
  std::int32_t paper_tray = 265;
  std::int32_t tagged = 0;
  bool test = false;
  std::int16_t x_offset = 0;  // thousandths of an inch, positive to the right
  std::int16_t y_offset = 0;  // positive down
  std::string printer;
  int records_per_tick = 0;  // as FormArguments
};

struct LabelOutcome {
  std::int32_t result = 2;   // 1 the pass completed, 2 cancelled or failed
  bool printed = false;      // a print job went through with pages
  bool print_failed = false; // the print job failed (the user was told)
  bool skip_not_saved = false;
  long labels = 0;           // labels printed, blank ones not counted
};

LabelOutcome PrintPayerLabels(runtime::WindowSystem& system, const LabelArguments& arguments);
LabelOutcome PrintRecipientLabels(runtime::WindowSystem& system, const LabelArguments& arguments);

}  // namespace brenvik::printing::labels
