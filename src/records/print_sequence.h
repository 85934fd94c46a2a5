#pragma once
// The print sequence (PrintOne45) of one operator and job: the recipients a
// recipient job prints, in payer and then name order.

#include <cstdint>

#include "dictionary/record_view.h"

namespace brenvik::records {

// Deletes the operator's sequence for the job, through PrintOne45's relation object.
void ClearPrintSequence(std::int32_t user, std::int16_t job);
// Adds the recipient in `employee` (an Employee record) to it; false when the add failed.
bool AddToPrintSequence(std::int32_t user, std::int16_t job, const dictionary::RecordView& employee);
// Whether the job takes the recipient: the slips only those whose slip is to be printed.
bool JobTakesRecipient(std::int16_t job, const dictionary::RecordView& employee);

}  // namespace brenvik::records
