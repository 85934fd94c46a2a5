/*
 * Carries one internet filing from the file name to the printed reports, and words the message for
 * a run that ends early. The answers of the first two windows are plain numbers; the work behind
 * the progress window gives a FilingResult, and only a written one leads on to the reports.
 */
#include "filing/filing_run.h"

#include "dictionary/program_globals.h"
#include "filing/file_name_window.h"
#include "filing/filing_reports.h"
#include "filing/progress_window.h"
#include "filing/work_files.h"
#include "records/job_codes.h"
#include "records/tag_payers.h"
#include "runtime/message_box.h"

namespace brenvik::filing {

namespace {
constexpr std::size_t kDetailsShown = 20;
}

// Details equal to the reason are dropped before counting, so no line shows twice. With 25 left,
// 20 are listed and the last line reads "... and 5 more".
runtime::MessageBoxRequest filing_result_box(const FilingResult& result, std::uint8_t language) {
  const bool fr = language == 1;
  runtime::MessageBoxRequest box;
  box.title = fr ? "Fichier Internet T4E" : "RevCan T4E File";
  box.text = result.reason;
  std::vector<const std::string*> details;
  for (const std::string& detail : result.details)
    if (detail != result.reason) details.push_back(&detail);
  for (std::size_t i = 0; i < details.size() && i < kDetailsShown; ++i) box.text += "\n" + *details[i];
  if (details.size() > kDetailsShown) {
    const std::string more = std::to_string(details.size() - kDetailsShown);
    box.text += fr ? "\n... et " + more + " autres" : "\n... and " + more + " more";
  }
  // A cancelled or empty run is no error, so it gets the milder icon.
  box.icon = result.status == FilingStatus::cancelled || result.status == FilingStatus::nothing_to_file
                 ? runtime::MessageIcon::information
                 : runtime::MessageIcon::exclamation;
  return box;
}

void RevCanInternetFiling(runtime::WindowSystem& system) {
  const FileNameAnswer name = RevCanFileName(system);
  if (name.answer != 1) return;
  if (records::TagPayers(system, records::job::kInternetFile, true) == 0) return;

  InterimRequest interim = InterimRequest::from_globals();
  interim.return_type = name.return_type;
  // The name, its random number and so sbmt_ref_id are this run's: another
  // run accepting its own name meanwhile changes none of them.
  const XmlRequest xml = XmlRequest::for_run(name.path, name.random_number);
  // Held until the reports have read the summary work file.
  const FilingRunLock lock(filing_work_folder());
  FilingRunOutcome outcome;
  // The lambda fills `outcome` by reference, so it is read only after RunWithProgress returns.
  RunWithProgress(system,
                  [&](FilingProgress& progress) { outcome = RunInternetFiling(interim, xml, progress, &lock); });
  if (!outcome.result.ok()) {
    runtime::message_box(system, filing_result_box(outcome.result, interim.language));
    return;
  }
  RevCanRptInternal(system, name.file_name);
  RevCanRptTransmittal(system, name.file_name);
}

}  // namespace brenvik::filing
