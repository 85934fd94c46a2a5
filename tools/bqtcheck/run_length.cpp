/*
 * Packs and unpacks page bodies as alternating literal segments and repeat counts, with each count
 * in base 128. pack_run_length has one fixed output for each body, which lets a caller compare
 * streams byte by byte. unpack_run_length takes unchecked input, so it tests each count against
 * the output still expected, and literals also against the stream, before copying.
 */
#include "bqtcheck/run_length.h"

#include <optional>

namespace brenvik::bqtcheck {
namespace {

// Length of the run of equal bytes starting at `at`.
std::size_t run_length_at(std::span<const std::uint8_t> body, std::size_t at) {
  std::size_t end = at;
  while (end < body.size() && body[end] == body[at]) ++end;
  return end - at;
}

// A count of up to five groups: more than any page length can need, and a
// bound so that a hostile stream of 0x80 bytes cannot overflow the value.
std::optional<std::uint64_t> read_count(std::span<const std::uint8_t> packed, std::size_t& pos) {
  std::uint64_t value = 0;
  for (int shift = 0; shift <= 28; shift += 7) {
    // Running out of bytes and a fifth group that still has bit 7 set both give nullopt, so
    // callers report the two together.
    if (pos >= packed.size()) return std::nullopt;
    const std::uint8_t byte = packed[pos++];
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return value;
  }
  return std::nullopt;
}

}  // namespace

void append_count(std::vector<std::uint8_t>& out, std::uint64_t count) {
  while (count >= 0x80) {
    // 300 becomes AC 02: the low seven bits 2C with bit 7 set, then 300 >> 7 = 2.
    out.push_back(static_cast<std::uint8_t>((count & 0x7F) | 0x80));
    count >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(count));
}

bool has_packable_run(std::span<const std::uint8_t> body) {
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t run = run_length_at(body, at);
    if (run >= kRunThreshold) return true;
    // Skipping the whole run keeps the scan linear, as no longer run can start inside it.
    at += run;
  }
  return false;
}

std::vector<std::uint8_t> pack_run_length(std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> out;
  std::size_t literal_start = 0;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t run = run_length_at(body, at);
    if (run >= kRunThreshold) {
      // The run's first byte goes out as the last literal, hence the + 1, and the repeat count
      // covers the rest. ABBBBC gives 2, A, B, 3 and then the final segment 1, C.
      append_count(out, at + 1 - literal_start);
      out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(literal_start),
                 body.begin() + static_cast<std::ptrdiff_t>(at + 1));
      append_count(out, run - 1);
      literal_start = at + run;
    }
    // Shorter runs are passed over without moving literal_start, so they join the next literal
    // segment.
    at += run;
  }
  // Written even when nothing is left: ten zero bytes pack to 01 00 09 00, whose last byte is this
  // empty segment's count.
  append_count(out, body.size() - literal_start);
  out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(literal_start), body.end());
  return out;
}

UnpackResult unpack_run_length(std::span<const std::uint8_t> packed, std::size_t unpacked_length) {
  UnpackResult result;
  auto& out = result.bytes;
  out.reserve(unpacked_length);
  std::size_t pos = 0;
  // Every round consumes at least two stream bytes or ends, so this is bounded.
  while (out.size() < unpacked_length) {
    const std::size_t expected = unpacked_length - out.size();
    const auto literal = read_count(packed, pos);
    if (!literal) {
      result.error = "packed stream ends (or holds an over-long count) at byte " +
                     std::to_string(pos) + " with " + std::to_string(expected) +
                     " bytes still expected";
      return result;
    }
    // Checked before copying, so the output cannot grow past unpacked_length and the subtractions
    // from it cannot wrap.
    if (*literal > expected) {
      result.error = "literal count " + std::to_string(*literal) + " exceeds the " +
                     std::to_string(expected) + " bytes still expected";
      return result;
    }
    if (*literal > packed.size() - pos) {
      result.error = "literal segment of " + std::to_string(*literal) +
                     " bytes runs past the end of the packed stream";
      return result;
    }
    out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(pos),
               packed.begin() + static_cast<std::ptrdiff_t>(pos + *literal));
    pos += *literal;
    // A body that ends in literals has no repeat count after them, so reading on would report a
    // false early end.
    if (out.size() == unpacked_length) break;

    const std::size_t still = unpacked_length - out.size();
    const auto repeat = read_count(packed, pos);
    if (!repeat) {
      result.error = "packed stream ends (or holds an over-long count) at byte " +
                     std::to_string(pos) + " with " + std::to_string(still) +
                     " bytes still expected";
      return result;
    }
    if (*repeat > still) {
      result.error = "repeat count " + std::to_string(*repeat) + " exceeds the " +
                     std::to_string(still) + " bytes still expected";
      return result;
    }
    // Only an empty first literal segment can lead here. In later rounds an empty one is accepted,
    // and the repeat extends the last byte already written.
    if (*repeat > 0 && out.empty()) {
      result.error = "repeat count before any literal byte";
      return result;
    }
    if (*repeat > 0) {
      const std::uint8_t last = out.back();
      out.insert(out.end(), static_cast<std::size_t>(*repeat), last);
    }
  }
  return result;
}

}  // namespace brenvik::bqtcheck
