#pragma once
// Helpers the transfers share: a new record in a target file that takes
// every field of a source record of the same layout but its own new
// number, and the passes over a file in key order.

#include <cstdint>
#include <string>

#include "dictionary/dictionary_file.h"

namespace brenvik::filing::transfers {

// Primes a new record in `target` (numbering its auto-numbered key), then
// copies `source`'s record over it and puts the new number back. Both files
// have one layout. 0, or the code of the failed numbering.
int prime_copy(dictionary::DictionaryFile& target, const dictionary::DictionaryFile& source,
               std::int32_t& new_number);

// Takes the numbers a unit will give before its transaction begins: one
// payer in `payers` and as many recipients in `employees` as `source` holds
// for `source_payer` now (read through its KEYPAYER, whose position is
// lost). Numbering inside the transaction could wait for a station that
// holds the counter while it waits for the transaction. 0 or the code of
// the failed step.
int reserve_unit_numbers(dictionary::DictionaryFile& payers, dictionary::DictionaryFile& employees,
                         dictionary::DictionaryFile& source, std::int64_t source_payer);

// The year before `year` ("2015" gives "2014"); `year` itself when it is no
// number.
std::string year_before(const std::string& year);

// The code the thread's error state holds now.
int current_error();

}  // namespace brenvik::filing::transfers
