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

// The year before `year` ("2015" gives "2014"); `year` itself when it is no
// number.
std::string year_before(const std::string& year);

// The code the thread's error state holds now.
int current_error();

}  // namespace brenvik::filing::transfers
