#pragma once
// Run-length packing of a page body (the bytes after the child list), written
// from the format's rules so the checker can rebuild the packed form a writer
// must have produced.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brenvik::bqtcheck {

// Runs of this many equal bytes or more are packed.
inline constexpr std::size_t kRunThreshold = 4;

// True when the body holds a run worth packing; a body without one is stored unpacked.
bool has_packable_run(std::span<const std::uint8_t> body);

// The canonical packed stream: for each run, a literal count, the literals
// (ending with the run's first byte) and the repeat count; then the final
// literal segment, possibly empty.
std::vector<std::uint8_t> pack_run_length(std::span<const std::uint8_t> body);

struct UnpackResult {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success
};

// Unpacks to exactly `unpacked_length` bytes. Stops as soon as that length is
// reached (so bytes left in `packed` are not an error here); a count larger
// than the bytes still expected, or a stream that ends early, is an error.
UnpackResult unpack_run_length(std::span<const std::uint8_t> packed, std::size_t unpacked_length);

// Base-128, least significant group first, bit 7 on every byte followed by another.
void append_count(std::vector<std::uint8_t>& out, std::uint64_t count);

}  // namespace brenvik::bqtcheck
