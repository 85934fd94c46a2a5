/*
 * Turns a BUILD's counters into the mask that spaces its reports and the percent each report
 * carries. build_percent adds the passes already finished to a rounded share of the current one,
 * going through mul_div while the arguments fit 32 bits. The functions keep no state.
 */
#include "drivers/table/tables/build_progress.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace brenvik::table {

std::int32_t mul_div(std::int32_t a, std::int32_t b, std::int32_t c) noexcept {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = std::llabs(product);
  const std::int64_t divisor = std::llabs(static_cast<std::int64_t>(c));
  std::int64_t q = (magnitude + divisor / 2) / divisor;
  if (negative) q = -q;
  if (q > std::numeric_limits<std::int32_t>::max() || q < std::numeric_limits<std::int32_t>::min()) return -1;
  return static_cast<std::int32_t>(q);
}

std::int32_t progress_mask(std::uint16_t interval) noexcept {
  // Interval 1 gives 127, so a counter going down from -1 first matches at -128, on the 127th
  // record. Interval 0 gives -129, a mask with the sign bit set, which no negative counter
  // matches.
  const std::int32_t wide = (static_cast<std::int32_t>(interval) - 1) * 256 + 127;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(wide & 0xFFFF));
}

std::uint16_t build_percent(std::uint32_t pass, std::uint32_t passes, std::uint32_t processed,
                            std::uint32_t to_index) noexcept {
  if (passes == 0) passes = 1;
  const std::uint32_t done = pass > 0 ? pass - 1 : 0;
  // Pass 2 of 4 with 50 of 200 records processed: 25 + mul_div(100, 50, 800) = 25 + 6 = 31.
  std::int64_t percent = static_cast<std::int64_t>(done) * 100 / passes;
  if (processed > 0 && passes <= 100 && to_index > 0) {
    // MulDiv takes 32-bit arguments; beyond them the same rounding on 64 bits.
    const std::int64_t denominator = static_cast<std::int64_t>(to_index) * passes;
    if (denominator <= std::numeric_limits<std::int32_t>::max() && processed <= 0x7FFFFFFFu) {
      percent += mul_div(100, static_cast<std::int32_t>(processed), static_cast<std::int32_t>(denominator));
    } else {
      percent += (static_cast<std::int64_t>(processed) * 100 + denominator / 2) / denominator;
    }
  }
  // More records processed than to_index would otherwise carry the sum past 100.
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(percent, 0, 100));
}

}  // namespace brenvik::table
