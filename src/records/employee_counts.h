#pragma once
// The payer's two counts of its employees: NUMBERONFILE (on file) and
// NUMBERSLIPST4E (with a slip to print).
//
// Both are read, changed and written back with the payer record fetched
// afresh by its number and held for the change, so that two stations adding
// employees of one payer at once each add their own change to what the other
// wrote: none is lost. A count that would leave the range of its SHORT field
// is refused with the range message and nothing is written. The recount of
// the totals window repairs counts that are off for any other reason.
//
// Both answer 0, or the error code after the framework's message said why.

#include <cstdint>

#include "dictionary/dictionary_file.h"

namespace brenvik::records {

// Adds the changes to the counts of payer `payer_number`. A payer that is no
// longer on file is left alone (answers the "not found" code, no message).
int change_payer_counts(dictionary::DictionaryFile& payer, std::int32_t payer_number, std::int64_t on_file,
                        std::int64_t slips);
// Whether payer `payer_number`, as stored now, can take one more employee:
// its count of employees on file is below the most its field holds. When
// not, the range message names the count and its range. A payer that is
// not there is left to the save to find.
bool payer_has_room(dictionary::DictionaryFile& payer, std::int32_t payer_number);
// Replaces the counts of payer `payer_number` by a recount.
int store_payer_counts(dictionary::DictionaryFile& payer, std::int32_t payer_number, std::int64_t on_file,
                       std::int64_t slips);

}  // namespace brenvik::records
