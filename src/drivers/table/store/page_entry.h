#pragma once
// An entry of the file's ordered set: T bytes whose first K bytes are the key
// and the rest the data. Entries sort by key as unsigned bytes, a key that is
// a prefix of another first.
//
// An entry either owns its bytes or borrows them from a block that its holder
// keeps alive (a decoded page's entries borrow the page's one buffer, so that
// decoding does not allocate per entry). Copies and moves always own their
// bytes: a borrowed entry never leaves its holder as a borrower.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

// The largest total length of an entry; one byte more raises engine status 824.
inline constexpr std::size_t kMaxEntryLength = 15093;

// <0, 0 or >0 as a sorts before, equal to or after b.
int compare_keys(ByteView a, ByteView b) noexcept;

class PageEntry {
 public:
  // The empty entry (T = K = 0): the LowEntry, which sorts before all others.
  PageEntry() = default;
  PageEntry(const PageEntry& other);
  // Moves take a copy of borrowed bytes; they are noexcept so that vectors
  // of entries move rather than copy (running out of memory there ends the
  // program).
  PageEntry(PageEntry&& other) noexcept;
  PageEntry& operator=(const PageEntry& other);
  PageEntry& operator=(PageEntry&& other) noexcept;
  ~PageEntry() = default;

  // Raises 824 when key and data together exceed kMaxEntryLength.
  static PageEntry from_parts(ByteView key, ByteView data = {});
  // `bytes` is key then data. Raises 824 when too long; a key length beyond
  // the bytes throws std::invalid_argument (a caller's bug: a parser checks
  // the lengths it reads before building the entry).
  static PageEntry from_bytes(Bytes bytes, std::size_t key_length);

  // Makes this entry borrow `bytes` (key then data), which its holder keeps
  // alive and unchanged while the entry exists. Checks as from_bytes.
  void borrow(ByteView bytes, std::size_t key_length) {
    if (bytes.size() > kMaxEntryLength || key_length > bytes.size()) refuse_borrow(bytes.size(), key_length);
    if (owned_.capacity() != 0) Bytes().swap(owned_);
    data_ = bytes.data();
    size_ = static_cast<std::uint16_t>(bytes.size());
    key_length_ = static_cast<std::uint16_t>(key_length);
    borrowed_ = true;
  }
  bool borrowed() const noexcept { return borrowed_; }

  ByteView bytes() const { return ByteView(data_, size_); }
  ByteView key() const { return ByteView(data_, key_length_); }
  ByteView data() const { return ByteView(data_ + key_length_, size_ - key_length_); }
  std::uint16_t total_length() const { return size_; }
  std::uint16_t key_length() const { return key_length_; }

  // The key alone (T = K), as a separator in an interior page holds it.
  PageEntry key_only() const;

  friend bool operator==(const PageEntry& a, const PageEntry& b) noexcept;

 private:
  PageEntry(Bytes bytes, std::uint16_t key_length);
  void own(ByteView bytes, std::uint16_t key_length);
  [[noreturn]] static void refuse_borrow(std::size_t total, std::size_t key_length);

  Bytes owned_;                        // empty while borrowing
  const std::uint8_t* data_ = nullptr; // owned_.data() or the borrowed bytes
  std::uint16_t size_ = 0;
  std::uint16_t key_length_ = 0;
  bool borrowed_ = false;
};

// Key order of two entries (the data takes no part).
inline bool key_less(const PageEntry& a, const PageEntry& b) noexcept { return compare_keys(a.key(), b.key()) < 0; }

}  // namespace brenvik::table
