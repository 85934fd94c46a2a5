/*
 * Builds, copies and compares entries whose key and data lie in one run of bytes, split at the key
 * length. Copies and moves end in a buffer of the entry's own, with data_ pointed at it afresh.
 * The two factories check the lengths before the private constructor narrows them to 16 bits.
 */
#include "drivers/table/store/page_entry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {
namespace {
void require_length(std::size_t total) {
  // The limit is far below 65535, so a length that passes here can be cast to 16 bits without
  // loss.
  if (total > kMaxEntryLength) {
    raise_engine_fault(status::kEntryTooLong, "entry of " + std::to_string(total) + " bytes, at most " +
                                                  std::to_string(kMaxEntryLength) + " allowed");
  }
}
}  // namespace

int compare_keys(ByteView a, ByteView b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  if (n != 0) {
    // memcmp compares as unsigned char, which is the file's order.
    if (int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
  }
  // All common bytes match, so the shorter key goes first: AB sorts before ABC.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

PageEntry::PageEntry(Bytes bytes, std::uint16_t key_length)
    : owned_(std::move(bytes)),
      data_(owned_.data()),
      size_(static_cast<std::uint16_t>(owned_.size())),
      key_length_(key_length) {}

void PageEntry::own(ByteView bytes, std::uint16_t key_length) {
  // The assignment would overwrite bytes taken from this entry's own buffer, hence the self check
  // in copy assignment.
  owned_.assign(bytes.begin(), bytes.end());
  data_ = owned_.data();
  size_ = static_cast<std::uint16_t>(owned_.size());
  key_length_ = key_length;
  borrowed_ = false;
}

PageEntry::PageEntry(const PageEntry& other) { own(other.bytes(), other.key_length_); }

// A borrowed entry's bytes may not outlive the page that holds them, so a
// move out of it takes a copy; an owned entry hands over its buffer.
PageEntry::PageEntry(PageEntry&& other) noexcept {
  if (other.borrowed()) {
    own(other.bytes(), other.key_length_);
  } else {
    owned_ = std::move(other.owned_);
    data_ = owned_.data();
    size_ = static_cast<std::uint16_t>(owned_.size());
    key_length_ = other.key_length_;
  }
  // The source becomes the empty entry, so it keeps no pointer into a buffer it has given away.
  other.owned_.clear();
  other.data_ = nullptr;
  other.size_ = other.key_length_ = 0;
  other.borrowed_ = false;
}

PageEntry& PageEntry::operator=(const PageEntry& other) {
  if (this != &other) own(other.bytes(), other.key_length_);
  return *this;
}

PageEntry& PageEntry::operator=(PageEntry&& other) noexcept {
  if (this != &other) {
    // The move constructor copies or takes the buffer as needed, so the temporary owns its bytes
    // in either case and its buffer can be moved on.
    PageEntry taken(std::move(other));
    owned_ = std::move(taken.owned_);
    data_ = owned_.data();
    size_ = taken.size_;
    key_length_ = taken.key_length_;
    borrowed_ = false;
  }
  return *this;
}

bool operator==(const PageEntry& a, const PageEntry& b) noexcept {
  // The same bytes split at another key length make a different entry.
  if (a.key_length_ != b.key_length_ || a.size_ != b.size_) return false;
  return a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0;
}

void PageEntry::refuse_borrow(std::size_t total, std::size_t key_length) {
  // borrow comes here when either of its checks has failed; if the total passes, the key length
  // was the cause.
  require_length(total);
  (void)key_length;
  throw std::invalid_argument("entry key length beyond its bytes");
}

PageEntry PageEntry::from_parts(ByteView key, ByteView data) {
  require_length(key.size() + data.size());
  Bytes bytes;
  bytes.reserve(key.size() + data.size());
  bytes.insert(bytes.end(), key.begin(), key.end());
  bytes.insert(bytes.end(), data.begin(), data.end());
  return PageEntry(std::move(bytes), static_cast<std::uint16_t>(key.size()));
}

PageEntry PageEntry::from_bytes(Bytes bytes, std::size_t key_length) {
  require_length(bytes.size());
  if (key_length > bytes.size()) throw std::invalid_argument("entry key length beyond its bytes");
  return PageEntry(std::move(bytes), static_cast<std::uint16_t>(key_length));
}

// Total and key length come out equal, which is what encode_page demands of separators.
PageEntry PageEntry::key_only() const { return PageEntry(Bytes(key().begin(), key().end()), key_length_); }

}  // namespace brenvik::table
