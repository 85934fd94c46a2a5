#pragma once
// The stored image of a page: a 13-byte header, the child list of an interior
// page, then the serialised entries, run-length packed when that saves at
// least one block, then 0xB0 filler up to a whole number of blocks.
//
//   0  u32  home offset (the page's block * 256 + 512)
//   4  u16  stored length: header, child list and the (packed) entry bytes
//   6  u16  unpacked length: header, child list and the serialised entries
//   8  u16  size estimate
//  10  u16  number of entries
//  12  u8   level: 0 for a leaf
//  13  u32[count] child blocks, interior pages only

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "drivers/table/store/block_geometry.h"
#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/page_entry.h"

namespace brenvik::table {

inline constexpr std::size_t kPageHeaderSize = 13;
inline constexpr std::uint8_t kPageFill = 0xB0;
// Shared leading bytes an entry may take from the one before it (6 flag bits).
inline constexpr std::size_t kMaxSharedBytes = 63;
// What an entry adds to its page's size estimate beyond its own bytes: the
// worst case of its flag and two lengths, plus its child on an interior page.
inline constexpr std::size_t kLeafEntryOverhead = 5;
inline constexpr std::size_t kInteriorEntryOverhead = 9;

namespace page_field {
inline constexpr std::size_t kHomeOffset = 0;
inline constexpr std::size_t kStoredLength = 4;
inline constexpr std::size_t kUnpackedLength = 6;
inline constexpr std::size_t kSizeEstimate = 8;
inline constexpr std::size_t kEntryCount = 10;
inline constexpr std::size_t kLevel = 12;
inline constexpr std::size_t kChildList = 13;
}  // namespace page_field

namespace entry_flag {
inline constexpr std::uint8_t kTotalLength = 0x80;
inline constexpr std::uint8_t kKeyLength = 0x40;
inline constexpr std::uint8_t kSharedMask = 0x3F;
}  // namespace entry_flag

struct TablePage {
  std::uint8_t level = 0;
  std::vector<PageEntry> entries;      // strictly ascending keys
  // A decoded page's entries borrow their bytes from this one buffer.
  std::vector<std::uint32_t> children; // interior pages: one child block per entry; leaves: empty
  std::uint32_t size_estimate = kPageHeaderSize;
  std::uint32_t home_offset = 0;       // as read from an image; encode takes the block instead
  std::shared_ptr<const std::uint8_t[]> storage;

  bool is_leaf() const { return level == 0; }
};

// 13 + the sum over the entries of their total length + 5 (+ 9 on interior
// pages): never below the serialised size, so a page's fit is decided on it.
std::size_t page_size_estimate(std::uint8_t level, std::span<const PageEntry> entries);

struct PageImage {
  Bytes bytes;  // round256(stored_length) bytes
  std::uint16_t stored_length = 0;
  std::uint16_t unpacked_length = 0;
  bool packed = false;

  int size_class() const { return static_cast<int>(bytes.size() / kBlockSize); }
};

// Encodes `page` with its home offset set from `home_block`. Raises 706 when
// keys are not strictly ascending and 1678 when the image would exceed 59
// blocks or a count or length does not fit its 16-bit field (an estimate above
// 65535 included). Malformed arguments (children not matching the entries, a
// separator carrying data, a block past 4 GiB) throw std::invalid_argument.
PageImage encode_page(const TablePage& page, std::uint32_t home_block);

// Decodes an image read as class * 256 bytes (`image.size()` is the class's
// size). Every damage raises an EngineFault and no byte outside `image` is read:
//  1477  the buffer is not 1 .. 59 whole blocks, or round256(stored length)
//        differs from it;
//  1602  stored or unpacked length too short for the header and child list,
//        stored length above the unpacked length, an entry's lengths or bytes
//        past the end of the entry bytes, a key length above the total length,
//        a shared count above this or the previous entry's total length, a
//        separator on an interior page carrying data, or a parse that does not
//        end exactly at the unpacked length;
//   985  a first entry without its total or key length;
//   824  an entry longer than kMaxEntryLength;
//   706  keys not strictly ascending;
//   522 / 530  damaged packed bytes (see run_length.h).
// The size estimate is restored as stored; the filler is not looked at.
TablePage decode_page(ByteView image);

// Sets the home offset of an encoded image (pages get their final block late).
void set_page_home_block(MutableByteView image, std::uint32_t home_block);

// Replaces the child list of an encoded interior image in place (children may
// move after the image was made; the list is never packed). The image's level
// and count must agree with `children`, else std::invalid_argument.
void rewrite_child_list(MutableByteView image, std::span<const std::uint32_t> children);

}  // namespace brenvik::table
