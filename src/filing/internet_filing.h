#pragma once
// The working steps of the internet filing run after the file-name window
// and the payer tag list: the interim return, then the XML return. The
// windows drive this: the file-name window's accepted choice gives the XML
// request, the tag list the payers, the progress window the progress.
//
// Only a complete return is reported as written. A refusal, a cancel or a
// failure of either step, or a run with nothing to file, leaves no XML
// return at the request's path.

#include "filing/interim_return.h"
#include "filing/xml_return.h"

namespace brenvik::filing {

class FilingRunLock;

struct FilingRunOutcome {
  FilingResult result;
  std::uint64_t payers = 0;  // summaries in the return
  std::uint64_t slips = 0;
  std::uint64_t xml_bytes = 0;
  std::vector<std::string> skipped;  // tagged payers left out, with why
};

// The folder of the work files ("TERCTTAX.001", "RCSumsT4E").
std::string filing_work_folder();

// Runs only while no other filing run uses the work files (refused with
// "another filing run is in progress" otherwise, nothing touched). A caller
// that holds the run's lock already (the run's reports read the work files
// afterwards) passes it as `held`.
FilingRunOutcome RunInternetFiling(const InterimRequest& interim, const XmlRequest& xml, FilingProgress& progress,
                                   const FilingRunLock* held = nullptr);

}  // namespace brenvik::filing
