#pragma once
// The two selection lists of the Lookup table's entries of one topic (the
// topic in G:LookupTopic when the list opens): by code (two tabs, by
// description or by abbreviation) and by description. Run for selection
// (request 4) the list answers completed with the chosen entry in the
// thread's Lookup buffer, cancelled otherwise.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::uint8_t PDL_BrowseByCode(runtime::WindowSystem& system);
std::uint8_t PDL_BrowseByDesc(runtime::WindowSystem& system);

}  // namespace brenvik::records
