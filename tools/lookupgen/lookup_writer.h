#pragma once
// Writing one language's Lookup table through the table driver: a file of
// the program's Lookup record type (its three keys included) created at
// `path` and filled with every entry, with that language's descriptions.

#include <string>
#include <vector>

#include "lookupgen/lookup_entry.h"
#include "runtime/file_control_block.h"

namespace brenvik::lookupgen {

// A file the driver cannot create, or an entry it refuses, throws
// LookupDataError (the entry's place and the driver's error text). The file
// may then be left half written: the caller writes to a place of its own.
void write_lookup_table(const std::string& path, const std::vector<LookupEntry>& entries, Language language,
                        runtime::DriverEntry driver);

}  // namespace brenvik::lookupgen
