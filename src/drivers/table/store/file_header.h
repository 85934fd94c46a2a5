#pragma once
// The 512-byte header at offset 0 of a table file. It is also written into the
// journal like a page, so its first six bytes (home offset 0, stored length
// 512) read the same as a page image's.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "drivers/table/store/block_geometry.h"
#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

inline constexpr std::array<std::uint8_t, 4> kTableFileSignature{'b', 'R', 's', 'Q'};

// Byte offsets inside the header image.
namespace header_field {
inline constexpr std::size_t kHomeOffset = 0;
inline constexpr std::size_t kStoredLength = 4;
inline constexpr std::size_t kJournalStart = 6;
inline constexpr std::size_t kJournalEnd = 10;
inline constexpr std::size_t kSignature = 14;
inline constexpr std::size_t kReserved = 18;
inline constexpr std::size_t kSerialCounter = 20;  // big-endian
inline constexpr std::size_t kChangeCounter = 24;
inline constexpr std::size_t kRootBlock = 28;
inline constexpr std::size_t kRegionStarts = 32;
inline constexpr std::size_t kRegionEnds = 272;
}  // namespace header_field

// The serial counter's most significant byte stays below this, so that table
// numbers sort below the 0xFE and 0xFF entry kinds.
inline constexpr std::uint32_t kSerialLimit = 0xFE000000u;

struct TableFileHeader {
  std::uint32_t journal_start = 0;  // file offset; equal to journal_end when no journal is pending
  std::uint32_t journal_end = 0;
  std::uint32_t serial_counter = 0;  // last table or record number handed out
  std::uint32_t change_counter = 0;  // 0: never committed
  std::uint32_t root_block = 0;      // meaningless while change_counter is 0
  // Region k (k = 1 .. 59) is the blocks region_start[k] <= b < region_end[k].
  std::array<std::uint32_t, kSizeClassCount> region_start{};
  std::array<std::uint32_t, kSizeClassCount> region_end{};

  bool journal_pending() const { return journal_start != journal_end; }

  // End of the highest non-empty region as a file offset; 512 when all are empty.
  std::uint64_t end_of_data() const;

  // The class (1 .. 59) of the region holding `block`; 0 when no region does.
  int size_class_of_block(std::uint32_t block) const;

  // Hands out the next serial number and answers it. An increment that would
  // bring the most significant byte to 0xFE or above raises engine status 1173
  // and leaves the counter unchanged.
  std::uint32_t next_serial();

  friend bool operator==(const TableFileHeader&, const TableFileHeader&) = default;
};

// What makes a header image unusable. The open of such a file fails with
// "Invalid Data File"; the detail text says which rule broke.
enum class HeaderProblem {
  none,
  short_image,          // fewer than 512 bytes
  bad_home_offset,      // bytes 0..3 not 0
  bad_stored_length,    // bytes 4..5 not 512
  bad_signature,        // bytes 14..17 not "bRsQ"
  class_zero_used,      // S[0] or E[0] not 0
  region_reversed,      // S[k] > E[k]
  region_not_whole,     // E[k] - S[k] not a multiple of k
  regions_out_of_order, // region k reaches past the start of region k + 1
  beyond_addressable,   // a region ends past what a 32-bit offset reaches
  journal_reversed,     // journal start after journal end
  journal_misplaced,    // pending journal inside the data or off a block boundary
  serial_exhausted,     // serial counter at or above 0xFE000000
};

const char* header_problem_name(HeaderProblem p) noexcept;

struct HeaderCheck {
  HeaderProblem problem = HeaderProblem::none;
  std::string detail;  // e.g. "region 3 spans 4 blocks, not a multiple of 3"
  bool ok() const { return problem == HeaderProblem::none; }
};

// Every invariant of the header's fields (not the fixed bytes).
HeaderCheck check_table_header(const TableFileHeader& h);

struct HeaderDecode {
  std::optional<TableFileHeader> header;  // set only when check.ok()
  HeaderCheck check;
};

// Reads the first 512 bytes of `bytes` (more may follow and are ignored). The
// reserved bytes 18..19 are written as 0 and not looked at.
HeaderDecode decode_table_header(ByteView bytes);

// The 512-byte image. A header that fails check_table_header is a bug of the
// caller and throws std::invalid_argument: a broken header is never written.
std::array<std::uint8_t, kHeaderSize> encode_table_header(const TableFileHeader& h);

}  // namespace brenvik::table
