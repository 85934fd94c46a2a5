/*
 * Turns a page into its stored bytes and back. Encoding checks the page, writes the child list and
 * the entries, each shortened by the leading bytes it shares with the one before, tries to pack
 * the entry part, pads to whole blocks and fills in the header last. Decoding checks the header's
 * lengths against the buffer, unpacks when the two lengths differ, and rebuilds each entry from
 * its predecessor. Two further functions patch block numbers in an encoded image in place.
 */
#include "drivers/table/store/page_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/run_length.h"

namespace brenvik::table {
namespace {

constexpr std::size_t kMaxField16 = 0xFFFF;

std::uint32_t home_offset_of(std::uint32_t block) {
  // The check comes before the cast to 32 bits, which would otherwise cut off the high part of the
  // offset.
  if (block >= kMaxBlockEnd) throw std::invalid_argument("page block " + std::to_string(block) + " past 4 GiB");
  return static_cast<std::uint32_t>(block_offset(block));
}

std::size_t child_list_end(bool interior, std::size_t count) {
  // Where the entry bytes start: 13 on a leaf, 13 + 4 * 3 = 25 on an interior page with three
  // entries.
  return page_field::kChildList + (interior ? 4 * count : 0);
}

void require_ascending(const PageEntry& before, const PageEntry& after, std::size_t index) {
  // Equal keys are refused as well, even when their data differs, since only the keys are
  // compared.
  if (compare_keys(before.key(), after.key()) >= 0) {
    raise_engine_fault(status::kDuplicateKey, "entry " + std::to_string(index) + " does not sort after the one before");
  }
}

std::size_t shared_prefix(ByteView a, ByteView b) {
  // The cap of 63 keeps the count within the low six bits of the flag byte, clear of the two
  // length bits. The comparison runs over whole entries, so shared bytes may reach past the key
  // into the data.
  const std::size_t limit = std::min({kMaxSharedBytes, a.size(), b.size()});
  std::size_t n = 0;
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

void serialise_entries(const std::vector<PageEntry>& entries, Bytes& out) {
  const PageEntry* prev = nullptr;
  for (const PageEntry& e : entries) {
    // A length is written only when it differs from the previous entry's. After the key-only entry
    // ABCD, the entry ABCE has the same lengths and shares 3 bytes, so it takes two bytes: flag
    // 0x03 and the E.
    std::uint8_t flag = 0;
    if (prev == nullptr || e.total_length() != prev->total_length()) flag |= entry_flag::kTotalLength;
    if (prev == nullptr || e.key_length() != prev->key_length()) flag |= entry_flag::kKeyLength;
    const std::size_t shared = prev == nullptr ? 0 : shared_prefix(prev->bytes(), e.bytes());
    flag |= static_cast<std::uint8_t>(shared);
    out.push_back(flag);
    if (flag & entry_flag::kTotalLength) append_le16(out, e.total_length());
    if (flag & entry_flag::kKeyLength) append_le16(out, e.key_length());
    out.insert(out.end(), e.bytes().begin() + static_cast<std::ptrdiff_t>(shared), e.bytes().end());
    prev = &e;
  }
}

[[noreturn]] void parse_fault(std::size_t entry, const std::string& what) {
  raise_engine_fault(status::kPageParseLength, "entry " + std::to_string(entry) + ": " + what);
}

// Whether b sorts strictly after a. Keys are short, mostly: a plain loop
// beats a library call for them.
bool sorts_after(ByteView a, ByteView b) noexcept {
  const std::size_t n = std::min(a.size(), b.size());
  if (n > 32) {
    if (const int c = std::memcmp(a.data(), b.data(), n); c != 0) return c < 0;
  } else {
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return a[i] < b[i];
  }
  // Equal keys give false here, so the parser rejects duplicates along with keys out of order.
  return a.size() < b.size();
}

// Parses `count` entries that must fill `body` exactly. The entries are
// written one after another into `page.storage`, and borrow from it.
void parse_entries(ByteView body, std::size_t count, bool interior, TablePage& page) {
  // Every entry takes at least its flag byte; a count beyond that is damage,
  // found before anything is allocated for it.
  if (count > body.size()) {
    raise_engine_fault(status::kPageParseLength,
                       std::to_string(count) + " entries in " + std::to_string(body.size()) + " entry bytes");
  }
  struct Place {
    // An offset rather than a pointer, because the buffer may move each time it grows.
    std::size_t offset;
    std::uint16_t total;
    std::uint16_t key;
  };
  std::vector<Place> places;
  places.reserve(count);
  // Grown without zero-filling: every byte is written by a copy right after.
  struct Buffer {
    std::uint8_t* data = nullptr;
    std::size_t size = 0, capacity = 0;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    explicit Buffer(std::size_t initial) { grow(initial); }
    ~Buffer() { std::free(data); }
    void grow(std::size_t needed) {
      // At least doubling the capacity keeps the number of reallocations low when many entries
      // expand.
      const std::size_t want = std::max(needed, capacity * 2);
      // A request for 0 bytes may yield null, which would look like running out of memory, so at
      // least 1 is asked for. When realloc fails the old block is still held in data, and the
      // destructor frees it.
      void* moved = std::realloc(data, want == 0 ? 1 : want);
      if (moved == nullptr) throw std::bad_alloc();
      data = static_cast<std::uint8_t*>(moved);
      capacity = want;
    }
  };
  // Entries share at most 63 leading bytes, so this is usually enough.
  Buffer all(body.size() + count * 8);
  std::size_t pos = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Place* prev = places.empty() ? nullptr : &places.back();
    if (pos >= body.size()) parse_fault(i, "flag byte past the end");
    const std::uint8_t flag = body[pos++];
    // The first entry has no predecessor to inherit lengths from, so both bits (0xC0 together)
    // must be set.
    if (prev == nullptr && (flag & (entry_flag::kTotalLength | entry_flag::kKeyLength)) !=
                               (entry_flag::kTotalLength | entry_flag::kKeyLength)) {
      raise_engine_fault(status::kMissingLength, "first entry without its total and key lengths");
    }
    // A length whose flag bit is clear carries over from the entry before.
    std::size_t total = prev ? prev->total : 0;
    std::size_t key = prev ? prev->key : 0;
    if (flag & entry_flag::kTotalLength) {
      // pos never passes the end of body, so the bytes left can be computed by subtraction without
      // wrapping.
      if (body.size() - pos < 2) parse_fault(i, "total length past the end");
      total = load_le16(body, pos);
      pos += 2;
    }
    if (flag & entry_flag::kKeyLength) {
      if (body.size() - pos < 2) parse_fault(i, "key length past the end");
      key = load_le16(body, pos);
      pos += 2;
    }
    const std::size_t shared = flag & entry_flag::kSharedMask;
    if (total > kMaxEntryLength) {
      raise_engine_fault(status::kEntryTooLong,
                         "entry " + std::to_string(i) + " of " + std::to_string(total) + " bytes");
    }
    if (key > total) parse_fault(i, "key length " + std::to_string(key) + " above total " + std::to_string(total));
    const std::size_t prev_total = prev ? prev->total : 0;
    // Both limits matter: the shared bytes must exist in the previous entry, and total - shared
    // below must not wrap.
    if (shared > prev_total || shared > total) {
      parse_fault(i, "shares " + std::to_string(shared) + " bytes, but is " + std::to_string(total) +
                         " bytes after one of " + std::to_string(prev_total));
    }
    if (interior && key != total) parse_fault(i, "separator carries data");
    const std::size_t own = total - shared;
    if (body.size() - pos < own) parse_fault(i, "bytes past the end");
    const std::size_t at = all.size;
    if (at + total > all.capacity) all.grow(at + total);
    all.size = at + total;
    // The source is found by its offset after any growth, so it is right even when the buffer has
    // just moved.
    if (prev && shared != 0) std::memcpy(all.data + at, all.data + prev->offset, shared);
    if (own != 0) std::memcpy(all.data + at + shared, body.data() + pos, own);
    pos += own;
    if (prev) {
      // The shared leading bytes are equal: the order is decided after them.
      const std::size_t same = std::min({shared, static_cast<std::size_t>(prev->key), key});
      // The skipped part is capped by both key lengths, since shared bytes may run on into the
      // data. With AB before ABC and 2 bytes shared, an empty rest is compared with C, and the
      // order holds.
      if (!sorts_after(ByteView(all.data + prev->offset + same, prev->key - same),
                       ByteView(all.data + at + same, key - same))) {
        raise_engine_fault(status::kDuplicateKey, "entry " + std::to_string(i) + " does not sort after the one before");
      }
    }
    places.push_back({at, static_cast<std::uint16_t>(total), static_cast<std::uint16_t>(key)});
  }
  // Bytes left over after the last entry count as damage too, so the entry count and the body
  // length must agree exactly.
  if (pos != body.size()) {
    raise_engine_fault(status::kPageParseLength,
                       "entries end at byte " + std::to_string(pos) + " of " + std::to_string(body.size()));
  }
  // The buffer is complete: it no longer moves, so the entries may point into it.
  std::uint8_t* const bytes = std::exchange(all.data, nullptr);
  // The memory came from realloc, so the deleter must be free and not delete[]. The buffer object
  // has already let go of it, and shared_ptr runs the deleter itself if its own allocation fails,
  // so the block is freed exactly once.
  std::shared_ptr<const std::uint8_t[]> storage(bytes, [](const std::uint8_t* p) {
    std::free(const_cast<std::uint8_t*>(p));
  });
  page.entries.clear();
  page.entries.reserve(count);
  // The reserve above matters here: if the vector had to grow, moving its entries would turn each
  // borrower into an owner with its own allocation.
  for (const Place& p : places) page.entries.emplace_back().borrow(ByteView(storage.get() + p.offset, p.total), p.key);
  // Moving the pointer leaves the block where it is, so the entries' views stay valid for as long
  // as the page holds it.
  page.storage = std::move(storage);
}

}  // namespace

std::size_t page_size_estimate(std::uint8_t level, std::span<const PageEntry> entries) {
  // Entries of 10 and 20 bytes give 13 + 15 + 25 = 53 on a leaf and 13 + 19 + 29 = 61 on an
  // interior page.
  const std::size_t overhead = level > 0 ? kInteriorEntryOverhead : kLeafEntryOverhead;
  std::size_t size = kPageHeaderSize;
  for (const PageEntry& e : entries) size += e.total_length() + overhead;
  return size;
}

PageImage encode_page(const TablePage& page, std::uint32_t home_block) {
  const bool interior = !page.is_leaf();
  const std::size_t count = page.entries.size();
  if (interior && page.children.size() != count) {
    throw std::invalid_argument("interior page with " + std::to_string(count) + " entries and " +
                                std::to_string(page.children.size()) + " children");
  }
  if (!interior && !page.children.empty()) throw std::invalid_argument("leaf page with children");
  const std::uint32_t home_offset = home_offset_of(home_block);
  if (count > kMaxField16) raise_engine_fault(status::kPageTooLarge, std::to_string(count) + " entries");
  // The estimate is taken from the page as given, not computed again here, so the caller must keep
  // it current. It has a 16-bit field of its own and needs its own check.
  if (page.size_estimate > kMaxField16) {
    raise_engine_fault(status::kPageTooLarge, "size estimate " + std::to_string(page.size_estimate));
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (interior && page.entries[i].key_length() != page.entries[i].total_length()) {
      throw std::invalid_argument("separator " + std::to_string(i) + " carries data");
    }
    if (i > 0) require_ascending(page.entries[i - 1], page.entries[i], i);
  }

  const std::size_t prefix = child_list_end(interior, count);
  // The header bytes stay zero for now, because the stored length is known only after packing has
  // been tried.
  Bytes unpacked(prefix, 0);
  for (std::size_t i = 0; interior && i < count; ++i) {
    store_le32(unpacked, page_field::kChildList + 4 * i, page.children[i]);
  }
  serialise_entries(page.entries, unpacked);
  if (unpacked.size() > kMaxField16) {
    raise_engine_fault(status::kPageTooLarge, "unpacked page of " + std::to_string(unpacked.size()) + " bytes");
  }

  PageImage image;
  image.unpacked_length = static_cast<std::uint16_t>(unpacked.size());
  // Only the entry bytes are offered for packing; the header and the child list must stay readable
  // in place for decode_page and rewrite_child_list.
  std::optional<Bytes> packed = pack_run_length(ByteView(unpacked).subspan(prefix));
  // Packing pays only when it saves a whole block.
  if (packed && round256(prefix + packed->size()) < round256(unpacked.size())) {
    // With 1000 bytes unpacked, a packed total of 800 also rounds up to 1024 and is dropped, while
    // 760 rounds to 768 and is used.
    unpacked.resize(prefix);
    unpacked.insert(unpacked.end(), packed->begin(), packed->end());
    image.packed = true;
  }
  // The block limit applies to what is stored, so a page that is too large unpacked still passes
  // when its packed form fits.
  if (unpacked.size() > kMaxPageBytes) {
    raise_engine_fault(status::kPageTooLarge, "page of " + std::to_string(unpacked.size()) + " bytes stored");
  }
  // Taken before the padding is added, so the filler is not counted and a reader can tell where
  // the entries end.
  image.stored_length = static_cast<std::uint16_t>(unpacked.size());
  image.bytes = std::move(unpacked);
  image.bytes.resize(round256(image.bytes.size()), kPageFill);

  // The view is made after the resize, which may have moved the bytes.
  MutableByteView b(image.bytes);
  store_le32(b, page_field::kHomeOffset, home_offset);
  store_le16(b, page_field::kStoredLength, image.stored_length);
  store_le16(b, page_field::kUnpackedLength, image.unpacked_length);
  store_le16(b, page_field::kSizeEstimate, static_cast<std::uint16_t>(page.size_estimate));
  store_le16(b, page_field::kEntryCount, static_cast<std::uint16_t>(count));
  b[page_field::kLevel] = page.level;
  return image;
}

TablePage decode_page(ByteView image) {
  if (image.empty() || image.size() % kBlockSize != 0 || image.size() > kMaxPageBytes) {
    raise_engine_fault(status::kPageClassMismatch, "page buffer of " + std::to_string(image.size()) + " bytes");
  }
  // From here the buffer holds at least one block, so the header is in it.
  const std::size_t stored = load_le16(image, page_field::kStoredLength);
  const std::size_t unpacked = load_le16(image, page_field::kUnpackedLength);
  const std::size_t count = load_le16(image, page_field::kEntryCount);
  TablePage page;
  page.home_offset = load_le32(image, page_field::kHomeOffset);
  page.size_estimate = load_le16(image, page_field::kSizeEstimate);
  page.level = image[page_field::kLevel];
  const bool interior = !page.is_leaf();

  // A stored length of 700 needs a buffer of 768 bytes. Passing this test also means the stored
  // length lies within the buffer, which the child list and body reads below rely on.
  if (round256(stored) != image.size()) {
    raise_engine_fault(status::kPageClassMismatch, "stored length " + std::to_string(stored) + " in a page of " +
                                                       std::to_string(image.size()) + " bytes");
  }
  const std::size_t prefix = child_list_end(interior, count);
  // This keeps the child list inside the stored bytes and both subtractions of prefix below from
  // wrapping.
  if (stored < prefix || unpacked < prefix) {
    raise_engine_fault(status::kPageParseLength, "lengths " + std::to_string(stored) + "/" + std::to_string(unpacked) +
                                                     " shorter than header and " +
                                                     std::to_string(interior ? count : 0) + " children");
  }
  if (stored > unpacked) {
    raise_engine_fault(status::kPageParseLength, "stored length " + std::to_string(stored) + " above unpacked length " +
                                                     std::to_string(unpacked));
  }
  for (std::size_t i = 0; interior && i < count; ++i) {
    page.children.push_back(load_le32(image, page_field::kChildList + 4 * i));
  }
  ByteView stored_body = image.subspan(prefix, stored - prefix);
  // Equal lengths mean the entries are not packed: the encoder keeps a packed form only when it
  // saves a block, so its stored length is strictly smaller.
  if (stored == unpacked) {
    parse_entries(stored_body, count, interior, page);
  } else {
    Bytes body = unpack_run_length(stored_body, unpacked - prefix);
    // The unpacked bytes may go at the end of this block, because parse_entries copies what it
    // needs into the page's own storage.
    parse_entries(body, count, interior, page);
  }
  return page;
}

void set_page_home_block(MutableByteView image, std::uint32_t home_block) {
  store_le32(image, page_field::kHomeOffset, home_offset_of(home_block));
}

void rewrite_child_list(MutableByteView image, std::span<const std::uint32_t> children) {
  // Level and count are read from the image next, so the buffer must reach past the level byte,
  // the last one of the header.
  if (image.size() <= page_field::kLevel) throw std::invalid_argument("page image shorter than its header");
  const std::size_t count = load_le16(image, page_field::kEntryCount);
  if (image[page_field::kLevel] == 0 || children.size() != count) {
    throw std::invalid_argument("child list does not match the page image");
  }
  // The count is unchanged, so the new list fills exactly the old list's bytes and neither the
  // entries behind it nor the stored lengths change.
  for (std::size_t i = 0; i < count; ++i) store_le32(image, page_field::kChildList + 4 * i, children[i]);
}

}  // namespace brenvik::table
