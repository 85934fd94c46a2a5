/*
 * Walks a journal image by image and records where each lies, copying no page data. Each round
 * reads the home offset and stored length at the current position, checks them and moves on by the
 * rounded size, until home offset 0 marks the closing header. Input that ends too early raises one
 * status and fields that break the format raise another, so a caller can tell the two apart. A
 * layout is returned only once the whole input is accounted for.
 */
#include "drivers/table/journal/journal_layout.h"

#include <set>
#include <string>

#include "drivers/table/store/block_geometry.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/page_image.h"

namespace brenvik::table {
namespace {

[[noreturn]] void malformed(std::uint64_t at, const std::string& what) {
  raise_engine_fault(status::kPageClassMismatch, "journal image at " + std::to_string(at) + ": " + what);
}

[[noreturn]] void torn(std::uint64_t at, const std::string& what) {
  raise_engine_fault(status::kShortRead, "journal at " + std::to_string(at) + ": " + what);
}

}  // namespace

std::uint64_t JournalItem::image_size() const { return round256(stored_length); }

JournalLayout parse_journal_layout(ByteView journal, std::uint64_t journal_start) {
  if (journal_start < kHeaderSize || journal_start % kBlockSize != 0) {
    malformed(journal_start, "journal start off the block grid");
  }
  if (journal_start + journal.size() > UINT32_MAX) malformed(journal_start, "journal end past 4 GiB");

  JournalLayout layout;
  std::set<std::uint32_t> homes;
  std::size_t pos = 0;
  while (true) {
    // pos never passes journal.size(), because an image is stepped over only after its size was
    // checked against the rest; the unsigned subtractions below therefore cannot wrap.
    const std::uint64_t at = journal_start + pos;
    // Every image is at least one block, so its first block must be there.
    if (journal.size() - pos < kBlockSize) torn(at, pos == journal.size() ? "no header image" : "image cut off");
    JournalItem item;
    item.home_offset = load_le32(journal, pos + page_field::kHomeOffset);
    item.stored_length = load_le16(journal, pos + page_field::kStoredLength);
    item.image_offset = at;
    const std::uint64_t size = item.image_size();

    if (item.home_offset == 0) {
      if (item.stored_length != kHeaderSize)
        malformed(at, "header image of stored length " + std::to_string(item.stored_length));
      // With 256 bytes left the header is torn, with 768 it is malformed; only exactly 512 passes.
      if (journal.size() - pos < kHeaderSize) torn(at, "header image cut off");
      if (journal.size() - pos > kHeaderSize) malformed(at, "header image is not the last image");
      layout.header = item;
      return layout;
    }

    // The lower bound also keeps the size above zero, so each round moves forward.
    if (item.stored_length < kPageHeaderSize || item.stored_length > kMaxPageBytes) {
      malformed(at, "stored length " + std::to_string(item.stored_length));
    }
    if (!offset_block(item.home_offset))
      malformed(at, "home offset " + std::to_string(item.home_offset) + " off the block grid");
    // Copying the image home must not overwrite the journal being replayed.
    if (item.home_offset + size > journal_start) {
      malformed(at, "home offset " + std::to_string(item.home_offset) + " reaches into the journal");
    }
    if (!homes.insert(item.home_offset).second) {
      malformed(at, "home offset " + std::to_string(item.home_offset) + " appears twice");
    }
    if (journal.size() - pos < size) torn(at, "image cut off");
    layout.pages.push_back(item);
    // A stored length of 300 advances pos by 512, which keeps the next image on the block grid.
    pos += static_cast<std::size_t>(size);
  }
}

}  // namespace brenvik::table
