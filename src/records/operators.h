#pragma once
// The operators: the browse that lists them and makes one current
// (G:User), and the form that adds, changes, views or deletes one. Each runs
// on the calling thread; the browse answers its response.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::uint8_t BrowseOperators(runtime::WindowSystem& system);
// Runs for the thread's request (request_bytes.h) and answers the response.
std::uint8_t UpdateOperator(runtime::WindowSystem& system);

}  // namespace brenvik::records
