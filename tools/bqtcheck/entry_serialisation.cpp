/*
 * Converts between a list of entries and the page body form in which each entry is stored relative
 * to the one before it. serialise_entries writes the shortest form and parse_entries reads any
 * form it can follow, noting where it differs from the shortest. Both rely on
 * canonical_shared_count, so writer and checker agree on how many bytes should be shared. Parsing
 * has two grades of fault: some are recorded and the parse goes on, others set the failed flag and
 * end it.
 */
#include "bqtcheck/entry_serialisation.h"

#include <algorithm>

#include "bqtcheck/little_endian.h"

namespace brenvik::bqtcheck {
namespace {

std::size_t common_prefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  const std::size_t limit = std::min(a.size(), b.size());
  std::size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

// The cap of 63 is what fits in the six low bits of the flag byte: entries that agree for 70 bytes
// share 63.
std::size_t canonical_shared_count(const Entry& previous, const Entry& entry) {
  // Over the whole entry, key and data; the prefix is also bounded by both
  // total lengths, which common_prefix already respects.
  return std::min(kMaxSharedPrefix, common_prefix(previous.bytes, entry.bytes));
}

// The first entry gets both lengths and shares nothing, so its flag is 0xC0. If two 13-byte
// entries with 9-byte keys first differ in the ninth byte, the second is written as flag 0x08 and
// its 5 remaining bytes.
std::vector<std::uint8_t> serialise_entries(std::span<const Entry> entries) {
  std::vector<std::uint8_t> out;
  const Entry* previous = nullptr;
  for (const Entry& entry : entries) {
    const std::size_t shared = previous ? canonical_shared_count(*previous, entry) : 0;
    const bool write_total = !previous || entry.bytes.size() != previous->bytes.size();
    const bool write_key = !previous || entry.key_length != previous->key_length;
    // The shared count is at most 63, so the two top bits are still clear for the length flags.
    std::uint8_t flag = static_cast<std::uint8_t>(shared);
    if (write_total) flag |= kFlagTotalLength;
    if (write_key) flag |= kFlagKeyLength;
    out.push_back(flag);
    // Lengths are stored in two bytes, so an entry's total must not exceed 65535.
    if (write_total) append_u16(out, static_cast<std::uint16_t>(entry.bytes.size()));
    if (write_key) append_u16(out, entry.key_length);
    out.insert(out.end(), entry.bytes.begin() + static_cast<std::ptrdiff_t>(shared), entry.bytes.end());
    previous = &entry;
  }
  return out;
}

ParsedEntries parse_entries(std::span<const std::uint8_t> body, std::size_t count) {
  ParsedEntries result;
  // Each entry takes at least its flag byte, so the body size bounds how many can be parsed. A
  // huge count in a damaged page therefore does not cause a huge allocation.
  result.entries.reserve(std::min<std::size_t>(count, body.size()));
  std::size_t pos = 0;
  // Moves the result out, so its value must be returned at once. The entries parsed before the
  // failing one stay in it.
  auto fail = [&](std::size_t index, std::string what) {
    result.faults.push_back({index, std::move(what)});
    result.failed = true;
    result.end = pos;
    return std::move(result);
  };
  for (std::size_t index = 0; index < count; ++index) {
    // Fetched anew on each turn, because adding an entry to the vector may move the earlier ones.
    const Entry* previous = index > 0 ? &result.entries.back() : nullptr;
    if (pos >= body.size()) {
      return fail(index, "the serialised entries end after " + std::to_string(index) +
                             " of the " + std::to_string(count) + " entries the page counts");
    }
    const std::uint8_t flag = body[pos++];
    const std::size_t shared = flag & 0x3F;

    // A length that is not written is inherited from the previous entry; the first entry has none
    // to inherit and must carry both.
    std::size_t total = previous ? previous->bytes.size() : 0;
    if (flag & kFlagTotalLength) {
      // pos never passes the body size, so this subtraction cannot wrap.
      if (body.size() - pos < 2) return fail(index, "total length runs past the end of the entries");
      total = load_u16(&body[pos]);
      pos += 2;
      if (previous && total == previous->bytes.size()) {
        result.faults.push_back(
            {index, "total length " + std::to_string(total) +
                        " is written although it equals the previous entry's"});
      }
    } else if (!previous) {
      return fail(index, "the first entry of the page has no total length");
    }

    std::size_t key_length = previous ? previous->key_length : 0;
    if (flag & kFlagKeyLength) {
      if (body.size() - pos < 2) return fail(index, "key length runs past the end of the entries");
      key_length = load_u16(&body[pos]);
      pos += 2;
      if (previous && key_length == previous->key_length) {
        result.faults.push_back(
            {index, "key length " + std::to_string(key_length) +
                        " is written although it equals the previous entry's"});
      }
    } else if (!previous) {
      return fail(index, "the first entry of the page has no key length");
    }

    if (key_length > total) {
      return fail(index, "key length " + std::to_string(key_length) + " exceeds the total length " +
                             std::to_string(total));
    }
    const std::size_t previous_total = previous ? previous->bytes.size() : 0;
    // The first limit keeps the subtraction below from wrapping, the second keeps the copy inside
    // the previous entry. For the first entry the previous total is 0, so any shared byte is
    // refused.
    if (shared > total || shared > previous_total) {
      return fail(index, "shares " + std::to_string(shared) + " leading bytes, more than " +
                             (previous ? "the entry or the previous one holds"
                                       : "nothing: it is the first entry of the page"));
    }
    const std::size_t own = total - shared;
    if (body.size() - pos < own) {
      return fail(index, "its " + std::to_string(own) + " bytes run past the end of the entries");
    }

    Entry entry;
    entry.key_length = static_cast<std::uint16_t>(key_length);
    entry.bytes.reserve(total);
    if (previous) entry.bytes.assign(previous->bytes.begin(), previous->bytes.begin() + static_cast<std::ptrdiff_t>(shared));
    entry.bytes.insert(entry.bytes.end(), body.begin() + static_cast<std::ptrdiff_t>(pos),
                       body.begin() + static_cast<std::ptrdiff_t>(pos + own));
    pos += own;

    if (previous) {
      const std::size_t possible = canonical_shared_count(*previous, entry);
      // Only too small a count needs testing. The shared bytes were copied from the previous entry
      // and number at most 63, so the count cannot exceed the possible one.
      if (shared < possible) {
        result.faults.push_back({index, "shared count " + std::to_string(shared) + " where " +
                                            std::to_string(possible) +
                                            " leading bytes are shared with the previous entry"});
      }
    }
    if (total > kMaxEntryLength) {
      result.faults.push_back({index, "total length " + std::to_string(total) +
                                          " exceeds the largest entry, " +
                                          std::to_string(kMaxEntryLength)});
    }
    result.entries.push_back(std::move(entry));
  }
  result.end = pos;
  // All counted entries are present in this case, yet the result is marked failed because the body
  // holds bytes that no entry accounts for.
  if (pos != body.size()) {
    result.faults.push_back({std::nullopt, "the " + std::to_string(count) + " entries end at byte " +
                                        std::to_string(pos) + " of the body, not at its end (" +
                                        std::to_string(body.size()) + ")"});
    result.failed = true;
  }
  return result;
}

}  // namespace brenvik::bqtcheck
