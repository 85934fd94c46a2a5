#include "filing/internet_filing.h"

#include "filing/filing_texts.h"
#include "filing/work_files.h"

namespace brenvik::filing {

FilingRunOutcome RunInternetFiling(const InterimRequest& interim, const XmlRequest& xml, FilingProgress& progress) {
  FilingRunOutcome out;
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
