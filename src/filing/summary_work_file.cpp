/*
 * Reads the summary work file back into memory, one entry per record. The reader opens the file
 * for the length of the call and walks it from the start, and the decoder checks and converts each
 * buffer. The first bad record or read error ends the walk with a failure, and `out` then still
 * holds the entries read before it.
 */
#include "filing/summary_work_file.h"

#include "dictionary/thread_dictionary.h"
#include "filing/file_use.h"
#include "filing/filing_texts.h"
#include "filing/interim_return.h"
#include "filing/interim_slots.h"
#include "filing/interim_text.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"

namespace brenvik::filing {

// Fields are filled as they are checked, so after false `s` may be partly written and must be
// dropped.
bool summary_from_record(ConstImage r, FiledSummary& s) {
  namespace M = slots::sums;
  if (text_at(r, M::kType) != "391") return false;
  s.payer_user_id = std::string(text_at(r, M::kPayerUserId));
  s.remittance = std::string(text_at(r, M::kRemittance));
  s.name = std::string(text_at(r, M::kSlipName01));
  s.year = std::string(text_at(r, M::kYear));
  // The count's digits read as cents give the count as the coefficient.
  const std::optional<runtime::Decimal> count = amount_of_digits(raw_at(r, M::kNumberSlips));
  if (!count) return false;
  // The order must match FiledSummary::kBoxes, because totals[i] is paired with its box by
  // position alone.
  const Slot boxes[] = {M::kBox14, M::kBox15, M::kBox17, M::kBox20, M::kBox21, M::kBox22, M::kBox23, M::kBox24};
  for (std::size_t i = 0; i < std::size(boxes); ++i) {
    const std::optional<runtime::Decimal> total = amount_of_digits(raw_at(r, boxes[i]));
    if (!total) return false;
    s.totals[i] = *total;
  }
  // Digits ending in 12 read as 0.12, whose coefficient is 12 slips.
  s.slips = static_cast<std::uint32_t>(count->coefficient());
  return true;
}

FilingResult read_summary_work_file(std::vector<FiledSummary>& out, std::uint8_t language) {
  out.clear();
  dictionary::DictionaryFile& sums = dictionary::thread_dictionary().file(dictionary::RecordType::RctSumsT4E);
  FileUse use(sums, kReadOnlyDenyWrite);
  if (!use.opened()) return FilingResult::failure(say(texts::kCannotOpenFile, language, {kSummaryWorkName}));
  runtime::file_set(sums.File());
  int rc = 0;
  while ((rc = sums.TryNext()) == 0) {
    FiledSummary s;
    if (!summary_from_record(sums.Record(), s))
      return FilingResult::failure(say(texts::kCannotReadFile, language, {kSummaryWorkName}));
    out.push_back(std::move(s));
  }
  // The loop stops on any nonzero code; only this one means the end of the file.
  if (rc != runtime::kRecordNotAvailable)
    return FilingResult::failure(say(texts::kCannotReadFile, language, {kSummaryWorkName}));
  return {};
}

}  // namespace brenvik::filing
