/*
 * Builds entries as one byte string, key then data, and orders them by key. Both factories check
 * the total length before they construct the entry, and that limit of 15093 is also what lets the
 * key length be narrowed to 16 bits without loss.
 */
#include "drivers/table/page_entry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "drivers/table/engine_fault.h"

namespace brenvik::table {
namespace {
void require_length(std::size_t total) {
  if (total > kMaxEntryLength) {
    raise_engine_fault(status::kEntryTooLong, "entry of " + std::to_string(total) + " bytes, at most " +
                                                  std::to_string(kMaxEntryLength) + " allowed");
  }
}
}  // namespace

int compare_keys(ByteView a, ByteView b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  // An empty view may have a null pointer, which memcmp must not be given even for zero bytes.
  if (n != 0) {
    // memcmp compares as unsigned char, which is the file's order.
    if (int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0 ? -1 : 1;
  }
  // The common part is equal here, so length decides: "AB" against "ABC" gives -1.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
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

PageEntry PageEntry::key_only() const { return PageEntry(Bytes(key().begin(), key().end()), key_length_); }

}  // namespace brenvik::table
