#pragma once
// FnSelectPrinterLabels: the label set-up before a label run. Job 17 opens
// it for payer labels ("Mailing Labels - Payer"), job 504 for recipient
// labels ("Mailing Labels - Recipient"); any other job opens nothing and
// answers 0.
//
// It shows the choice kept in section "Labels" of Norve.ini (label_settings.h):
// the label stock, which labels to print (T4E slips, on file, extras for
// payers only), the positions of the first sheet already used, and the
// printer. The tray always starts as "Auto select"; choosing a printer in
// the printer dialog takes that printer's tray.
//
// Continue with no label asked for beeps and refuses ("Required Information
// Missing"); a count that is not a whole number from 0 to 9999 is refused
// too. Otherwise the choice is written (all keys of the mode, or none kept
// as done when one cannot be written: the user is told) and the answer is 1.
// Cancel writes nothing and answers 0.

#include <cstdint>
#include <string>

#include "runtime/window_system.h"

namespace brenvik::printing::labels {

// Tray names as this window shows them ("UNKNOWN" for a code it does not know).
std::string LabelTrayName(std::int32_t code, bool french);

std::int32_t FnSelectPrinterLabels(runtime::WindowSystem& system, std::int16_t job);

}  // namespace brenvik::printing::labels
