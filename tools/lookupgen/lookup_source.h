#pragma once
// Reading the Lookup sources (data/lookup/*.txt). A source is UTF-8 text:
//   topic N                       the topic of the entries that follow
//   NUMBER|CODE|English|French    one entry
// Blank lines and lines whose first non-blank character is "#" are skipped;
// blanks around each field are dropped. NUMBER is 1 to 2147483647; CODE is
// 1 to 4 bytes without blanks; each description 1 to 35 bytes, once in
// Windows-1252, without control characters. A character Windows-1252 lacks,
// malformed UTF-8, a field too long, a missing field or a line of another
// form throws LookupDataError naming the line.

#include <string>
#include <string_view>
#include <vector>

#include "lookupgen/lookup_entry.h"

namespace brenvik::lookupgen {

// `name` is how messages name the source (its path).
std::vector<LookupEntry> parse_lookup_source(std::string_view text, const std::string& name);

// Every source in turn; a file that cannot be read throws LookupDataError.
std::vector<LookupEntry> read_lookup_sources(const std::vector<std::string>& paths);

}  // namespace brenvik::lookupgen
