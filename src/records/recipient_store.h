#pragma once
// Writing an employee (a recipient) together with the check that its payer
// is still on file, in one transaction over the two files: another station
// that deletes the payer (and its employees with it) either finishes before,
// and the write is refused with nothing stored, or starts after, and its
// delete takes the new employee with the rest. No employee is ever left
// under a payer that is not on file.
//
// The employee file is touched first, then the payer file, in the order a
// payer's delete takes them, so two stations never wait on each other.

#include <cstdint>

#include "dictionary/dictionary_file.h"
#include "framework/file_relations.h"

namespace brenvik::records {

enum class RecipientStored { stored, payer_gone, failed };

// Adds (`insert`) or changes (through its relation object `employees`) the
// employee in the buffer of `employee`; the payer is looked up by the
// employee's PAYERAUTOINC in the buffer of `payers`. A failed write has said why through the file's messages; a
// payer that is gone is for the caller to tell.
RecipientStored StoreRecipient(dictionary::DictionaryFile& employee, framework::FileRelations& employees,
                               dictionary::DictionaryFile& payers, bool insert);

// The box that says the payer is gone and nothing was stored.
void TellPayerGone();

}  // namespace brenvik::records
