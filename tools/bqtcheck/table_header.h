#pragma once
// The 512-byte header at offset 0 (and its copy as the journal's last image):
// journal bounds, signature, root block and the size-class region tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bqtcheck/problem.h"

namespace brenvik::bqtcheck {

inline constexpr std::size_t kHeaderSize = 512;
inline constexpr std::size_t kClassTableSize = 60;  // classes 0 .. 59, 0 unused
inline constexpr std::array<std::uint8_t, 4> kSignature = {'b', 'R', 's', 'Q'};

struct TableHeader {
  std::uint32_t home_offset = 0;
  std::uint16_t stored_length = 0;
  std::uint32_t journal_start = 0;
  std::uint32_t journal_end = 0;
  std::array<std::uint8_t, 4> signature{};
  std::uint16_t reserved = 0;
  std::uint32_t serial_counter = 0;  // stored big-endian
  std::uint32_t change_counter = 0;
  std::uint32_t root_block = 0;
  std::array<std::uint32_t, kClassTableSize> region_start{};  // S[i]
  std::array<std::uint32_t, kClassTableSize> region_end{};    // E[i]
};

TableHeader decode_table_header(std::span<const std::uint8_t, kHeaderSize> bytes);

// File offset of a block.
inline std::uint64_t block_offset(std::uint64_t block) { return block * 256 + kHeaderSize; }

// End of the highest non-empty region (as a file offset), else 512.
std::uint64_t end_of_data(const TableHeader& header);

bool has_pages(const TableHeader& header);

// The class whose region holds `block`, if any.
std::optional<unsigned> size_class_of_block(const TableHeader& header, std::uint32_t block);

struct HeaderCheck {
  std::vector<Problem> problems;
  bool signature_ok = false;
  bool regions_ok = false;  // the region tables can be used to place pages
  bool journal_bounds_ok = false;
};

// Checks the header at offset 0 of a file of `file_size` bytes.
HeaderCheck check_table_header(const TableHeader& header, std::uint64_t file_size);

}  // namespace brenvik::bqtcheck
