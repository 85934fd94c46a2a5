#pragma once
// An entry as the checker sees it: its bytes (key then data), the key length,
// and on interior pages the child block it leads to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brenvik::bqtcheck {

// Longest entry (total length) the format allows.
inline constexpr std::size_t kMaxEntryLength = 15093;

struct Entry {
  std::vector<std::uint8_t> bytes;  // total length = bytes.size()
  std::uint16_t key_length = 0;
  std::uint32_t child = 0;  // interior pages only

  std::span<const std::uint8_t> key() const {
    return std::span<const std::uint8_t>(bytes).first(key_length);
  }
};

// Keys order as unsigned bytes over the shorter length, the shorter first on a tie.
int compare_keys(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

// A key for a report line: printable ASCII as is, other bytes as \xNN, cut after
// `limit` bytes with "...".
std::string describe_key(std::span<const std::uint8_t> key, std::size_t limit = 24);

// A key in upper-case hex without separators ("00000005F300000007"), cut after
// `limit` bytes with "..."; the empty key (the LowEntry) is "(empty)".
std::string hex_key(std::span<const std::uint8_t> key, std::size_t limit = 32);

}  // namespace brenvik::bqtcheck
