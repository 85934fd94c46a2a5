/*
 * Converts between the 512-byte header image and TableFileHeader, and guards both directions with
 * the same rules. decode_table_header() tests the fixed bytes, loads the fields and then runs
 * check_table_header(); encode_table_header() runs that check before it builds the image. The
 * region queries and the serial counter work on the struct in memory, so a changed counter reaches
 * an image only through a later encode.
 */
#include "drivers/table/store/file_header.h"

#include <algorithm>
#include <stdexcept>

#include "drivers/table/store/engine_fault.h"

namespace brenvik::table {

// Regions lie in class order, so the first non-empty one found from the top ends the data. This
// rests on the order that check_table_header() enforces; empty regions are passed over even if
// their bounds are higher.
std::uint64_t TableFileHeader::end_of_data() const {
  for (int k = kMaxSizeClass; k >= 1; --k) {
    if (region_end[k] > region_start[k]) return block_offset(region_end[k]);
  }
  return kHeaderSize;
}

int TableFileHeader::size_class_of_block(std::uint32_t block) const {
  for (int k = 1; k <= kMaxSizeClass; ++k) {
    // The end is exclusive: with a region from 10 to 14, block 13 matches and 14 does not. An
    // empty region matches nothing, and a block in a gap between regions falls through to 0.
    if (region_start[k] <= block && block < region_end[k]) return k;
  }
  return 0;
}

std::uint32_t TableFileHeader::next_serial() {
  // Checked before the addition, so a counter already at the limit (or a
  // wrap-around from 0xFFFFFFFF) cannot slip through.
  if (serial_counter >= kSerialLimit - 1) {
    raise_engine_fault(status::kSerialExhausted,
                       "serial counter " + std::to_string(serial_counter) + " cannot be incremented");
  }
  // From 0xFDFFFFFE this answers 0xFDFFFFFF, the last number; the next call raises.
  return ++serial_counter;
}

const char* header_problem_name(HeaderProblem p) noexcept {
  switch (p) {
    case HeaderProblem::none: return "none";
    case HeaderProblem::short_image: return "short image";
    case HeaderProblem::bad_home_offset: return "bad home offset";
    case HeaderProblem::bad_stored_length: return "bad stored length";
    case HeaderProblem::bad_signature: return "bad signature";
    case HeaderProblem::class_zero_used: return "class 0 used";
    case HeaderProblem::region_reversed: return "region reversed";
    case HeaderProblem::region_not_whole: return "region not whole pages";
    case HeaderProblem::regions_out_of_order: return "regions out of order";
    case HeaderProblem::beyond_addressable: return "beyond addressable";
    case HeaderProblem::journal_reversed: return "journal reversed";
    case HeaderProblem::journal_misplaced: return "journal misplaced";
    case HeaderProblem::serial_exhausted: return "serial exhausted";
  }
  return "unknown";
}

namespace {
HeaderCheck problem(HeaderProblem p, std::string detail) { return HeaderCheck{p, std::move(detail)}; }
std::string region_text(int k) { return "region " + std::to_string(k); }
}  // namespace

// Answers the first broken rule only, and the order matters because later tests lean on earlier
// ones: the span e - s is unsigned and would wrap if s > e had not been refused.
HeaderCheck check_table_header(const TableFileHeader& h) {
  if (h.region_start[0] != 0 || h.region_end[0] != 0) {
    return problem(HeaderProblem::class_zero_used, "size class 0 has a region");
  }
  for (int k = 1; k <= kMaxSizeClass; ++k) {
    const std::uint32_t s = h.region_start[k], e = h.region_end[k];
    if (s > e) {
      return problem(HeaderProblem::region_reversed,
                     region_text(k) + " starts at block " + std::to_string(s) + " after its end " +
                         std::to_string(e));
    }
    if (e > kMaxBlockEnd) {
      return problem(HeaderProblem::beyond_addressable,
                     region_text(k) + " ends at block " + std::to_string(e) + ", past 4 GiB");
    }
    // In region 4, blocks 8 to 16 hold two pages of 4 blocks; 8 to 18 leave 10 % 4 = 2 and are
    // refused.
    if ((e - s) % static_cast<std::uint32_t>(k) != 0) {
      return problem(HeaderProblem::region_not_whole, region_text(k) + " spans " + std::to_string(e - s) +
                                                          " blocks, not a multiple of " + std::to_string(k));
    }
    // Empty regions keep their place in the order too: placement slides them
    // along with the others.
    if (k < kMaxSizeClass && e > h.region_start[k + 1]) {
      // Comparing neighbours is enough: as no region may be reversed, the order carries over to
      // regions further apart. An end equal to the next start is allowed.
      return problem(HeaderProblem::regions_out_of_order,
                     region_text(k) + " ends at block " + std::to_string(e) + " after " +
                         region_text(k + 1) + " starts at " + std::to_string(h.region_start[k + 1]));
    }
  }
  if (h.journal_start > h.journal_end) {
    return problem(HeaderProblem::journal_reversed, "journal starts at " + std::to_string(h.journal_start) +
                                                        " after its end " + std::to_string(h.journal_end));
  }
  // Equal bounds mean no journal, so whatever offset they hold is then not tested.
  if (h.journal_pending()) {
    // A journal lies after the data, and its images are whole blocks.
    if (h.journal_start < h.end_of_data()) {
      return problem(HeaderProblem::journal_misplaced, "journal starts at " + std::to_string(h.journal_start) +
                                                           " inside the data ending at " +
                                                           std::to_string(h.end_of_data()));
    }
    if (h.journal_start % kBlockSize != 0 || h.journal_end % kBlockSize != 0) {
      return problem(HeaderProblem::journal_misplaced, "journal bounds are not on block boundaries");
    }
  }
  // 0xFDFFFFFF still passes, though next_serial() refuses to go beyond it: a header with its
  // numbers used up can be decoded and written.
  if (h.serial_counter >= kSerialLimit) {
    return problem(HeaderProblem::serial_exhausted,
                   "serial counter " + std::to_string(h.serial_counter) + " at or above the limit");
  }
  return {};
}

HeaderDecode decode_table_header(ByteView bytes) {
  HeaderDecode out;
  // Keeps the fixed-offset loads below within the image.
  if (bytes.size() < kHeaderSize) {
    out.check = problem(HeaderProblem::short_image, "header has " + std::to_string(bytes.size()) + " bytes");
    return out;
  }
  if (load_le32(bytes, header_field::kHomeOffset) != 0) {
    out.check = problem(HeaderProblem::bad_home_offset, "header home offset is not 0");
    return out;
  }
  if (load_le16(bytes, header_field::kStoredLength) != kHeaderSize) {
    out.check = problem(HeaderProblem::bad_stored_length, "header stored length is not 512");
    return out;
  }
  if (!std::equal(kTableFileSignature.begin(), kTableFileSignature.end(),
                  bytes.begin() + header_field::kSignature)) {
    out.check = problem(HeaderProblem::bad_signature, "signature is not bRsQ");
    return out;
  }
  TableFileHeader h;
  h.journal_start = load_le32(bytes, header_field::kJournalStart);
  h.journal_end = load_le32(bytes, header_field::kJournalEnd);
  h.serial_counter = load_be32(bytes, header_field::kSerialCounter);
  h.change_counter = load_le32(bytes, header_field::kChangeCounter);
  h.root_block = load_le32(bytes, header_field::kRootBlock);
  for (int k = 0; k < kSizeClassCount; ++k) {
    // The start of class 59 is at 32 + 236 = 268, so its four bytes end right before the region
    // ends begin at 272. Class 0 is loaded as well so that the check can refuse it when used.
    h.region_start[k] = load_le32(bytes, header_field::kRegionStarts + 4 * static_cast<std::size_t>(k));
    h.region_end[k] = load_le32(bytes, header_field::kRegionEnds + 4 * static_cast<std::size_t>(k));
  }
  out.check = check_table_header(h);
  if (out.check.ok()) out.header = h;
  return out;
}

std::array<std::uint8_t, kHeaderSize> encode_table_header(const TableFileHeader& h) {
  HeaderCheck check = check_table_header(h);
  if (!check.ok()) throw std::invalid_argument("refusing to write a broken table header: " + check.detail);
  // Zeroed first, which is what leaves the reserved bytes 18..19 at 0, as no store below touches
  // them.
  std::array<std::uint8_t, kHeaderSize> image{};
  MutableByteView b(image);
  store_le32(b, header_field::kHomeOffset, 0);
  store_le16(b, header_field::kStoredLength, static_cast<std::uint16_t>(kHeaderSize));
  store_le32(b, header_field::kJournalStart, h.journal_start);
  store_le32(b, header_field::kJournalEnd, h.journal_end);
  std::copy(kTableFileSignature.begin(), kTableFileSignature.end(), image.begin() + header_field::kSignature);
  store_be32(b, header_field::kSerialCounter, h.serial_counter);
  store_le32(b, header_field::kChangeCounter, h.change_counter);
  store_le32(b, header_field::kRootBlock, h.root_block);
  for (int k = 0; k < kSizeClassCount; ++k) {
    store_le32(b, header_field::kRegionStarts + 4 * static_cast<std::size_t>(k), h.region_start[k]);
    store_le32(b, header_field::kRegionEnds + 4 * static_cast<std::size_t>(k), h.region_end[k]);
  }
  return image;
}

}  // namespace brenvik::table
