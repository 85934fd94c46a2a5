/*
 * Packs byte strings by replacing runs of equal bytes with counts, and rebuilds them under strict
 * checks. The packer scans run by run and lets short runs pile up in a pending literal segment
 * until a long one closes it. The unpacker alternates literal and repeat segments, testing each
 * count against the space left before it copies, so damaged input raises instead of writing
 * outside the output.
 */
#include "drivers/table/store/run_length.h"

#include <cstring>
#include <string>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {
namespace {

// 300 becomes AC 02: the low seven bits, 2C, with bit 7 set, then 300 >> 7 = 2. Zero still gives
// one byte, which the empty closing segment relies on.
void append_count(Bytes& out, std::size_t n) {
  while (n >= 0x80) {
    out.push_back(static_cast<std::uint8_t>((n & 0x7F) | 0x80));
    n >>= 7;
  }
  out.push_back(static_cast<std::uint8_t>(n));
}

void append_literals(Bytes& out, ByteView body, std::size_t from, std::size_t to) {
  append_count(out, to - from);
  out.insert(out.end(), body.begin() + static_cast<std::ptrdiff_t>(from),
             body.begin() + static_cast<std::ptrdiff_t>(to));
}

// Five groups hold any 32-bit count; a longer count is damage, and stopping
// there keeps the shift defined.
constexpr int kMaxCountGroups = 5;

// Leaves pos just past the count. AC 02 reads back as 44 + (2 << 7) = 300. Five groups can carry
// 35 bits, so the value is 64 bits wide and callers must bound it before narrowing.
std::uint64_t read_count(ByteView packed, std::size_t& pos, int fault, const char* what) {
  std::uint64_t value = 0;
  for (int group = 0; group < kMaxCountGroups; ++group) {
    if (pos >= packed.size()) {
      raise_engine_fault(fault, std::string(what) + " count cut off at packed byte " + std::to_string(pos));
    }
    const std::uint8_t b = packed[pos++];
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * group);
    if ((b & 0x80) == 0) return value;
  }
  raise_engine_fault(fault, std::string(what) + " count longer than five bytes");
}

}  // namespace

// "abbbbbc" packs to 2 a b 4 1 c: the run's first b ends the literals and four copies follow. Only
// the presence of a run decides the answer, so the packed form is not guaranteed to be shorter
// than the body.
std::optional<Bytes> pack_run_length(ByteView body) {
  Bytes out;
  bool any_run = false;
  std::size_t literal_from = 0;
  std::size_t i = 0;
  while (i < body.size()) {
    std::size_t j = i + 1;
    while (j < body.size() && body[j] == body[i]) ++j;
    const std::size_t run = j - i;
    if (run >= kRunThreshold) {
      any_run = true;
      append_literals(out, body, literal_from, i + 1);
      append_count(out, run - 1);
      literal_from = j;
    }
    // After a short run literal_from stays put, so those bytes join the next literal segment.
    i = j;
  }
  if (!any_run) return std::nullopt;
  append_literals(out, body, literal_from, body.size());
  return out;
}

Bytes unpack_run_length(ByteView packed, std::size_t unpacked_length) {
  // Sized once and filled by plain copies: a page unpacks in hundreds of
  // segments, and growing the vector per segment cost more than the copies.
  Bytes out(unpacked_length);
  std::size_t done = 0;
  std::size_t pos = 0;
  bool ended_on_repeat = false;
  // Each pass uses up at least one packed byte for a count, so a stream of zero counts ends in a
  // cut-off fault rather than looping forever.
  while (done < unpacked_length) {
    const std::size_t expected = unpacked_length - done;
    const std::uint64_t literals = read_count(packed, pos, status::kLiteralCountTooLarge, "literal");
    if (literals > expected) {
      raise_engine_fault(status::kLiteralCountTooLarge, "literal count " + std::to_string(literals) + " with " +
                                                            std::to_string(expected) + " bytes still expected");
    }
    // pos never passes packed.size(), so the subtraction cannot wrap; adding literals to pos is
    // avoided for the same reason.
    if (literals > packed.size() - pos) {
      raise_engine_fault(status::kLiteralCountTooLarge,
                         "literal bytes cut off at packed byte " + std::to_string(packed.size()));
    }
    if (literals != 0) std::memcpy(out.data() + done, packed.data() + pos, static_cast<std::size_t>(literals));
    done += static_cast<std::size_t>(literals);
    pos += static_cast<std::size_t>(literals);
    ended_on_repeat = false;
    if (done == unpacked_length) break;

    const std::size_t remaining = unpacked_length - done;
    const std::uint64_t repeats = read_count(packed, pos, status::kRepeatCountTooLarge, "repeat");
    if (repeats > remaining) {
      raise_engine_fault(status::kRepeatCountTooLarge, "repeat count " + std::to_string(repeats) + " with " +
                                                           std::to_string(remaining) + " bytes still expected");
    }
    // Without this check, out[done - 1] below would index before the buffer. A repeat count of 0
    // is accepted and simply leads to the next literal segment.
    if (repeats > 0 && done == 0) {
      raise_engine_fault(status::kRepeatCountTooLarge, "repeat before any literal byte");
    }
    if (repeats > 0) {
      std::memset(out.data() + done, out[done - 1], static_cast<std::size_t>(repeats));
      done += static_cast<std::size_t>(repeats);
    }
    ended_on_repeat = true;
  }
  // The packer's closing empty literal segment may follow a final run; any
  // other byte left over means the stored length and the stream disagree.
  const std::size_t left = packed.size() - pos;
  // "aaaa" packs to 1 a 3 0: the body is complete after the 3, leaving exactly that 0. The same
  // byte after a literal ending is refused.
  const bool closing_empty_segment = ended_on_repeat && left == 1 && packed[pos] == 0;
  if (left != 0 && !closing_empty_segment) {
    raise_engine_fault(status::kLiteralCountTooLarge,
                       std::to_string(left) + " packed bytes left after the body is complete");
  }
  return out;
}

}  // namespace brenvik::table
