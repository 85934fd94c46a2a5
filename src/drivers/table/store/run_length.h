#pragma once
// Run-length packing of a page's entry bytes.
//
// The packed stream is a sequence of segments: a literal count L, L literal
// bytes, then a repeat count R, the number of further copies of the last
// literal byte. Counts are base-128, least significant group first, bit 7 set
// on every byte that another follows. The stream ends as soon as the body is
// complete, after literals or after a repeat; the packer always closes with a
// final literal segment, which is empty (a single count byte 0) when the body
// ends with a run.

#include <cstddef>
#include <optional>

#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

// Runs shorter than this stay in the literal segments.
inline constexpr std::size_t kRunThreshold = 4;

// The packed form of `body`, or none when `body` has no run of kRunThreshold
// equal bytes (such a body is stored as it is). Each run closes the pending
// literal segment, which ends with the run's first byte, and gives R = the
// run's length - 1.
std::optional<Bytes> pack_run_length(ByteView body);

// Unpacks exactly `unpacked_length` bytes. Damage raises an EngineFault:
//  522  a literal count larger than the bytes still expected, a literal count
//       or literal bytes cut off by the end of `packed`, or packed bytes left
//       over after the body is complete (other than the one empty final
//       literal count the packer writes after a closing run);
//  530  a repeat count larger than the bytes still expected, a repeat count
//       cut off by the end of `packed`, or a repeat with no literal byte yet.
Bytes unpack_run_length(ByteView packed, std::size_t unpacked_length);

}  // namespace brenvik::table
