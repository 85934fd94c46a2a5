#pragma once
// The shape of a pending journal: the bytes from journal start to journal end
// hold whole page images, each starting with its home offset and stored
// length and taking round256(stored length) bytes, and last a 512-byte header
// image with home offset 0. Recovery walks it to learn where each page's new
// image lies and to copy the images home.

#include <cstdint>
#include <vector>

#include "drivers/table/store/byte_order.h"

namespace brenvik::table {

struct JournalItem {
  std::uint32_t home_offset = 0;   // where the image belongs; 0 for the header image
  std::uint16_t stored_length = 0;
  std::uint64_t image_offset = 0;  // file offset of the image inside the journal

  std::uint64_t image_size() const;  // round256(stored_length)
  friend bool operator==(const JournalItem&, const JournalItem&) = default;
};

struct JournalLayout {
  std::vector<JournalItem> pages;  // in journal order
  JournalItem header;              // the closing header image
};

// Parses `journal`, the bytes read from `journal_start` up to the journal end.
// Only the shape is checked here; each image is decoded when it is used.
//  2172  the bytes end inside an image, or before the header image (a journal
//        torn by a crash while it was written);
//  1477  an image whose size fits no page class (stored length below a page
//        header or above 59 blocks), a header image whose stored length is not
//        512 or that is not the last image, a home offset off the block grid
//        or inside the header, a page whose home place would reach into the
//        journal itself, the same home offset twice, or a journal start off
//        the block grid or a journal end past 4 GiB.
JournalLayout parse_journal_layout(ByteView journal, std::uint64_t journal_start);

}  // namespace brenvik::table
