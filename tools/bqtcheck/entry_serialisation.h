#pragma once
// Entries as stored in a page body: each one relative to the one before it
// (flag byte, optional total and key lengths, the unshared bytes).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bqtcheck/page_entry.h"

namespace brenvik::bqtcheck {

inline constexpr std::uint8_t kFlagTotalLength = 0x80;
inline constexpr std::uint8_t kFlagKeyLength = 0x40;
inline constexpr std::size_t kMaxSharedPrefix = 63;

// The shared count a writer must use for `entry` after `previous`.
std::size_t canonical_shared_count(const Entry& previous, const Entry& entry);

// The canonical serialisation of `entries` in the given order.
std::vector<std::uint8_t> serialise_entries(std::span<const Entry> entries);

struct EntryFault {
  std::optional<std::size_t> entry;  // index within the page, from 0; none: the body as a whole
  std::string what;
};

struct ParsedEntries {
  std::vector<Entry> entries;
  // Faults that still let the parse go on (a length field written though not
  // needed, a shared count below the possible one, an entry too long).
  std::vector<EntryFault> faults;
  // Set when the body cannot be parsed any further; `entries` then is partial.
  bool failed = false;
  std::size_t end = 0;  // where the parse stopped in the body
};

// Parses `count` entries and requires the parse to end exactly at the body's end.
ParsedEntries parse_entries(std::span<const std::uint8_t> body, std::size_t count);

}  // namespace brenvik::bqtcheck
