#pragma once
// The two label runs behind Forms > Mailing Labels, each on the thread the
// main frame started for it:
//
//   MailLabelsPayer      the payers to label (tag list of job 17, the
//                        current payer tagged first), the label set-up, the
//                        alignment loop, PrintPayerLabels.
//   MailLabelsRecipient  start mode 1: single recipients of the current
//                        payer; 2: the recipients of the payers tagged
//                        (job 504); then as the payer run, with
//                        PrintRecipientLabels.
//
// An empty selection, or Cancel in the set-up or alignment window, ends the
// run without printing.

#include <cstdint>

#include "printing/labels/alignment.h"
#include "runtime/window_system.h"

namespace brenvik::printing::labels {

LabelRunResult MailLabelsPayer(runtime::WindowSystem& system);
LabelRunResult MailLabelsRecipient(runtime::WindowSystem& system, std::uint8_t start_mode);

}  // namespace brenvik::printing::labels
