#pragma once
// The arithmetic of a BUILD's progress: how often it reports, and the percent
// it reports.

#include <cstdint>

namespace brenvik::table {

// a × b ÷ c rounded to the nearest whole number, halves away from zero, as
// the system's MulDiv does; -1 when c is 0 or the result leaves 32 bits.
std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) noexcept;

// The mask that decides when the scan reports: it reports whenever
// (counter AND mask) = 0, the counter starting at -1 and going down by one
// per record. `interval` is the control block's progress byte (101 minus
// the progress setting 1 .. 100; 0 when never set): (interval - 1) × 256 +
// 127 taken as a signed 16-bit value.
std::int32_t progress_mask(std::uint16_t interval) noexcept;

// The percent a BUILD reports in pass `pass` of `passes` (a single key's
// BUILD is pass 0 or 1 of 1): the passes done, plus this pass's share of
// the records processed when there are at most 100 passes. Kept within
// 0 .. 100.
std::uint16_t build_percent(std::uint32_t pass, std::uint32_t passes, std::uint32_t processed,
                            std::uint32_t to_index) noexcept;

}  // namespace brenvik::table
