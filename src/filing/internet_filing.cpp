#include "filing/internet_filing.h"

#include <filesystem>
#include <optional>

#include "filing/filing_texts.h"
#include "filing/interim_return.h"
#include "filing/work_files.h"
#include "platform/pending_file.h"

namespace brenvik::filing {

std::string filing_work_folder() {
  return std::filesystem::path(work_file_path(kInterimReturnName)).parent_path().string();
}

FilingRunOutcome RunInternetFiling(const InterimRequest& interim, const XmlRequest& xml, FilingProgress& progress,
                                   const FilingRunLock* held) {
  FilingRunOutcome out;
  // The work files have fixed names: while one run uses them no other run
  // may remove or write them, so a second run is told and touches nothing.
  const std::string work_folder = filing_work_folder();
  std::optional<FilingRunLock> own;
  if (held == nullptr) own.emplace(work_folder);
  if (!(held != nullptr ? held->held() : own->held())) {
    out.result = FilingResult::failure(say(texts::kRunInProgress, interim.language));
    return out;
  }
  // What a killed run left under temporary names goes now.
  platform::remove_abandoned_files(work_folder);
  if (!xml.path.empty()) {
    const std::string return_folder = std::filesystem::path(xml.path).parent_path().string();
    if (return_folder != work_folder) platform::remove_abandoned_files(return_folder);
  }
  // A return of an earlier run under this name is never mistaken for this one's.
  if (!xml.path.empty() && remove_file(xml.path)) {
    out.result = FilingResult::failure(say(texts::kOldFileStays, interim.language, {xml.path}));
    return out;
  }
  InterimReturn built;
  out.result = RevCanMakeFile(interim, progress, &built);
  out.skipped = built.skipped;
  if (!out.result.ok()) return out;
  out.payers = built.payers.size();
  const XmlOutcome converted = RevCanMakeT4EXML(xml, progress);
  out.result = converted.result;
  if (out.result.ok()) {
    out.slips = converted.slips;
    out.xml_bytes = converted.bytes;
  }
  return out;
}

}  // namespace brenvik::filing
