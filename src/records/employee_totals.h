#pragma once
// The totals of one payer's T4E slips, in a progress window: one pass over
// the payer's employees that adds up the boxes of those with a slip to print
// and counts them and all the employees on file. When the pass has ended the
// two counts are stored into that payer's record (fetched afresh by its
// number), so the recount repairs counts that are off; the window stays open
// showing the totals until it is closed. Cancel closes it without storing.

#include <cstdint>

#include "runtime/window_system.h"

namespace brenvik::records {

std::uint8_t ShowPayerTotals(runtime::WindowSystem& system, std::int32_t payer_number);

}  // namespace brenvik::records
