#pragma once
// An entry of the file's ordered set: T bytes whose first K bytes are the key
// and the rest the data. Entries sort by key as unsigned bytes, a key that is
// a prefix of another first.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "drivers/table/byte_order.h"

namespace brenvik::table {

// The largest total length of an entry; one byte more raises engine status 824.
inline constexpr std::size_t kMaxEntryLength = 15093;

// <0, 0 or >0 as a sorts before, equal to or after b.
int compare_keys(ByteView a, ByteView b) noexcept;

class PageEntry {
 public:
  // The empty entry (T = K = 0): the LowEntry, which sorts before all others.
  PageEntry() = default;

  // Raises 824 when key and data together exceed kMaxEntryLength.
  static PageEntry from_parts(ByteView key, ByteView data = {});
  // `bytes` is key then data. Raises 824 when too long; a key length beyond
  // the bytes throws std::invalid_argument (a caller's bug: a parser checks
  // the lengths it reads before building the entry).
  static PageEntry from_bytes(Bytes bytes, std::size_t key_length);

  ByteView bytes() const { return bytes_; }
  ByteView key() const { return ByteView(bytes_).first(key_length_); }
  ByteView data() const { return ByteView(bytes_).subspan(key_length_); }
  std::uint16_t total_length() const { return static_cast<std::uint16_t>(bytes_.size()); }
  std::uint16_t key_length() const { return key_length_; }

  // The key alone (T = K), as a separator in an interior page holds it.
  PageEntry key_only() const;

  friend bool operator==(const PageEntry&, const PageEntry&) = default;

 private:
  PageEntry(Bytes bytes, std::uint16_t key_length) : bytes_(std::move(bytes)), key_length_(key_length) {}

  Bytes bytes_;
  std::uint16_t key_length_ = 0;
};

// Key order of two entries (the data takes no part).
inline bool key_less(const PageEntry& a, const PageEntry& b) noexcept { return compare_keys(a.key(), b.key()) < 0; }

}  // namespace brenvik::table
