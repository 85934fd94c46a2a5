#pragma once
// The data files of a listing report on the report's thread, reached through
// the thread's dictionary: opening them for the run, reading one payer's
// employees in a key's order, looking a Lookup entry up by its number.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dictionary/record_types.h"
#include "printing/listing_frame.h"

namespace brenvik::printing::reports {

// Names the file where it lives now (a payer file named by a global may have
// changed since the last run) and opens it through the run.
void open_data_file(ListingRun& run, dictionary::RecordType type, bool create_allowed);

// The control block of the thread's file of that type.
runtime::FileControlBlock& data_file(dictionary::RecordType type);

// Reads the employees of `payer` in the order of the Employee key `key_name`
// (a key whose first component is the payer's number), from its first to
// the end of the file or another payer's employee; `each` sees each one in
// the Employee record buffer. Answers how many were read.
long for_each_employee(std::int32_t payer, std::string_view key_name, const std::function<void()>& each);

// The description of the Lookup entry numbered `number` (trailing blanks
// removed); empty when there is none.
std::string lookup_description(std::int64_t number);

// G:Language asks for French.
bool french();

}  // namespace brenvik::printing::reports
