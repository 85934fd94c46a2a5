/*
 * Reads the shared language setting at each call, so a change counts from the next call on.
 */
#include "records/interface_language.h"

#include "dictionary/program_globals.h"

namespace brenvik::records {

bool interface_in_french() { return dictionary::globals().language.load() == 1; }

}  // namespace brenvik::records
