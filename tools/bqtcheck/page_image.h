#pragma once
// A page image as stored in a size-class slot: a 13-byte header, the child
// list of interior pages, the serialised entries (run-length packed when that
// saves a block) and a tail of 0xB0 up to the next 256-byte boundary.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bqtcheck/entry_serialisation.h"
#include "bqtcheck/page_entry.h"

namespace brenvik::bqtcheck {

inline constexpr std::size_t kBlockSize = 256;
inline constexpr std::size_t kPageHeaderSize = 13;
inline constexpr unsigned kMaxSizeClass = 59;
inline constexpr std::uint8_t kTailFill = 0xB0;
inline constexpr std::size_t kLeafEntryOverhead = 5;
inline constexpr std::size_t kInteriorEntryOverhead = 9;

inline std::uint64_t round256(std::uint64_t n) { return (n + 255) / 256 * 256; }

struct Page {
  std::uint32_t home_offset = 0;
  std::uint16_t stored_length = 0;
  std::uint16_t unpacked_length = 0;
  std::uint16_t size_estimate = 0;
  std::uint8_t level = 0;
  bool packed = false;
  std::vector<Entry> entries;  // with their children on interior pages
};

// 13 plus each entry's total length plus its per-entry overhead (5 on a leaf,
// 9 on an interior page, where the child number is part of it).
std::uint64_t expected_size_estimate(std::uint8_t level, std::span<const Entry> entries);

// The image a writer must produce for these entries: canonical serialisation,
// packed exactly when packing saves a block, the tail filled.
std::vector<std::uint8_t> encode_page_image(std::uint32_t home_offset, std::uint8_t level,
                                            std::span<const Entry> entries);

struct PageCheck {
  std::optional<Page> page;         // none when the image could not be parsed
  std::vector<EntryFault> faults;   // entry faults, and page faults with no entry
};

// Checks one image of a slot (its size is the slot's class × 256) that should
// lie at `expected_home`: layout, packing, entries, size estimate and that it
// re-serialises to the very same bytes.
PageCheck check_page_image(std::span<const std::uint8_t> image, std::uint64_t expected_home);

}  // namespace brenvik::bqtcheck
