#pragma once
// The employees (T4E recipients) of the current payer: the browse that lists
// them with the panel of the highlighted one, the totals of the payer's slips
// (which also recount the payer's two counts), and the form that adds,
// changes, views or deletes one. Each runs on the calling thread.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::uint8_t BrowseT4Edata(runtime::WindowSystem& system);
std::uint8_t ShowTotalsT4E(runtime::WindowSystem& system);
// Runs for the thread's request (request_bytes.h) and answers the response.
std::uint8_t UpdateEmployee(runtime::WindowSystem& system);

}  // namespace brenvik::records
