#pragma once
// What the sources together must keep before any table is written, each
// breach a LookupDataError naming both places: an entry number is given
// once (LOO:KEYAUTOINC); within a topic a code is given once (LOO:KEY_CODE)
// and each language's description once (LOO:KEY_DESC). Codes and
// descriptions are compared as those keys compare them, without regard to
// letter case and trailing blanks.

#include <vector>

#include "lookupgen/lookup_entry.h"

namespace brenvik::lookupgen {

void check_lookup_entries(const std::vector<LookupEntry>& entries);

}  // namespace brenvik::lookupgen
