/*
 * Takes a label run from the tagging of payers or recipients through the set-up window to the
 * alignment step. Both entry points differ in how they tag and in which report they hand on;
 * SetUpAndPrint does the rest.
 */
#include "printing/labels/mail_labels.h"

#include "printing/labels/label_settings.h"
#include "printing/labels/select_printer_labels.h"
#include "records/tag_payers.h"
#include "records/tag_recipients.h"
#include "runtime/report/print_requests.h"

namespace brenvik::printing::labels {

namespace {

LabelRunResult SetUpAndPrint(runtime::WindowSystem& system, std::int16_t job, std::int32_t tagged,
                             const LabelPrint& print) {
  LabelRunResult run;
  // Set ahead so that the early return reports a cancelled run.
  run.cancelled = true;
  // The order matters: with nothing tagged the set-up window does not open.
  if (tagged <= 0 || FnSelectPrinterLabels(system, job) != 1) return run;
  std::string current = runtime::report::thread_printer().device;
  // This fallback counts only when the Printer key is missing, since the set-up window has just
  // saved its own selection.
  if (current.empty()) current = runtime::report::default_printer(system);
  LabelArguments arguments;
  arguments.tagged = tagged;
  arguments.printer = LabelText("Printer", current);
  arguments.paper_tray = static_cast<std::int32_t>(LabelNumber("PaperTray", runtime::report::kAutoSelectTray));
  return AlignAndPrint(system, arguments, print);
}

}  // namespace

LabelRunResult MailLabelsPayer(runtime::WindowSystem& system) {
  const std::int32_t tagged = records::TagPayers(system, kPayerLabelsJob, true);
  return SetUpAndPrint(system, kPayerLabelsJob, tagged,
                       [&system](const LabelArguments& a) { return PrintPayerLabels(system, a); });
}

LabelRunResult MailLabelsRecipient(runtime::WindowSystem& system, std::uint8_t start_mode) {
  // A start mode other than 1 or 2 leaves the count at 0 and ends as cancelled.
  std::int32_t tagged = 0;
  if (start_mode == 1) {
    tagged = records::TagRecipients(system, kRecipientLabelsJob);
  } else if (start_mode == 2) {
    tagged = records::TagPayers(system, kRecipientLabelsJob, true);
  }
  return SetUpAndPrint(system, kRecipientLabelsJob, tagged,
                       [&system](const LabelArguments& a) { return PrintRecipientLabels(system, a); });
}

}  // namespace brenvik::printing::labels
