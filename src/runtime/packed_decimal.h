#pragma once
// DECIMAL(b,p) as stored in a record image: b bytes, most significant first;
// the first half-byte is the sign (0 for zero and positive values, kNegativeSign
// for negative ones), then 2b-1 digits of which the last p are places.

#include <cstdint>
#include <optional>
#include <span>

#include "runtime/decimal.h"

namespace brenvik::runtime {

inline constexpr std::uint8_t kNegativeSign = 0xD;
inline constexpr int kMaxPackedBytes = 16;

// Digits a packed field of `bytes` bytes holds.
constexpr int packed_digits(int bytes) { return 2 * bytes - 1; }

enum class PackStatus { ok, overflow, bad_layout };

// Rounds to `places` (half away from zero) and stores. On overflow (more whole
// digits than the field holds) or a bad layout the image is left untouched.
// Zero is always stored with sign 0, so there is no negative zero on disk.
PackStatus pack_decimal(const Decimal& value, int places, std::span<std::uint8_t> image);

// Reads a packed field. Any non-zero sign reads as negative (a negative zero
// reads as zero); a digit half-byte above 9 is damage and gives nullopt.
std::optional<Decimal> unpack_decimal(std::span<const std::uint8_t> image, int places);

// The largest magnitude a DECIMAL(bytes, places) holds: 99999.99 for (4,2).
Decimal packed_max(int bytes, int places);

}  // namespace brenvik::runtime
