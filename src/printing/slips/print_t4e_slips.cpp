/*
 * Runs the tagging, the printer dialog and the printing in turn, ending without a message here
 * when nothing is tagged or the dialog is not confirmed. ReadSlipCopies comes after the dialog
 * because the dialog writes the settings of the run.
 */
#include "printing/slips/print_t4e_slips.h"

#include "printing/select_printer.h"
#include "printing/slips/slip_run.h"
#include "printing/slips/slip_view.h"
#include "records/tag_payers.h"
#include "records/tag_recipients.h"
#include "runtime/report/print_requests.h"

namespace brenvik::printing::slips {

void PrintT4ESlips(runtime::WindowSystem& system, std::uint8_t start_mode) {
  std::int32_t tagged = 0;
  if (start_mode == 1) {
    tagged = records::TagRecipients(system, kSlipJob);
  } else if (start_mode == 2) {
    tagged = records::TagPayers(system, kSlipJob, true);
  }
  if (tagged <= 0) return;
  if (FnSelectPrinter(system, kT4ESlipsForm) != 1) return;
  std::string printer = runtime::report::thread_printer().device;
  if (printer.empty()) printer = runtime::report::default_printer(system);
  PrintSlipCopies(system, ReadSlipCopies(printer), tagged);
}

}  // namespace brenvik::printing::slips
