/*
 * Decides whether a stored page is byte for byte what a writer would produce for its entries.
 * check_page_image reads the header, gives up at faults that leave later offsets without meaning,
 * then unpacks and parses the body and tests the size estimate and the packing choice. Only a page
 * without a fault so far is rebuilt by encode_page_image and compared. The packing rule stands
 * both there and in check_packing_choice, so the two must change together.
 */
#include "bqtcheck/page_image.h"

#include "bqtcheck/little_endian.h"
#include "bqtcheck/problem.h"
#include "bqtcheck/run_length.h"

namespace brenvik::bqtcheck {
namespace {

// Rounds up to whole blocks: 257 bytes read as "2 blocks".
std::string blocks(std::uint64_t bytes) { return counted(round256(bytes) / kBlockSize, "block"); }

void page_fault(PageCheck& check, std::string what) {
  check.faults.push_back({std::nullopt, std::move(what)});
}

// Checks that a packed body is the one a writer must produce for its
// unpacked form, or that an unpacked one should not have been packed.
// Returns false when it found a fault.
bool check_packing_choice(PageCheck& check, std::span<const std::uint8_t> image, std::size_t header_length,
                          std::span<const std::uint8_t> body, bool stored_packed) {
  const std::uint64_t unpacked_length = header_length + body.size();
  // Without a long enough run the packed form would only add counts, so the sole valid form is the
  // unpacked one and no trial packing is needed.
  if (!has_packable_run(body)) {
    if (stored_packed) {
      page_fault(check, "stored packed although its entries hold no run of " +
                            std::to_string(kRunThreshold) + " equal bytes");
      return false;
    }
    return true;
  }
  const std::vector<std::uint8_t> packed = pack_run_length(body);
  const std::uint64_t packed_length = header_length + packed.size();
  // Whole blocks are compared, not bytes. With 600 bytes unpacked (3 blocks), a packed length of
  // 520 still takes 3 blocks and must not be used, while 512 takes 2 and must be.
  const bool should_pack = round256(packed_length) < round256(unpacked_length);
  if (stored_packed && !should_pack) {
    page_fault(check, "stored packed although packing saves no block (" + blocks(packed_length) +
                          " packed, " + blocks(unpacked_length) + " unpacked)");
    return false;
  }
  if (!stored_packed && should_pack) {
    page_fault(check, "stored unpacked in " + blocks(unpacked_length) + " although packed it takes " +
                          blocks(packed_length));
    return false;
  }
  if (stored_packed) {
    const std::uint16_t stored_length = load_u16(&image[4]);
    // Relies on the caller having checked that the stored length is at least the header length and
    // within the image; otherwise the subtraction would wrap.
    const auto stream = image.subspan(header_length, stored_length - header_length);
    // Runs to the longer of the two streams, so surplus bytes at the end also count as a
    // difference. unpack_run_length stops once it has enough output and leaves such bytes
    // unreported.
    for (std::size_t i = 0; i < stream.size() || i < packed.size(); ++i) {
      if (i >= stream.size() || i >= packed.size() || stream[i] != packed[i]) {
        page_fault(check, "the packed entries differ from their canonical packing at byte " +
                              std::to_string(header_length + i) + " of the page (stored " +
                              std::to_string(stream.size()) + " packed bytes, canonical " +
                              std::to_string(packed.size()) + ")");
        return false;
      }
    }
  }
  return true;
}

}  // namespace

std::uint64_t expected_size_estimate(std::uint8_t level, std::span<const Entry> entries) {
  // Two entries of 10 and 20 bytes give 13 + 15 + 25 = 53 on a leaf and 13 + 19 + 29 = 61 on an
  // interior page.
  const std::size_t overhead = level > 0 ? kInteriorEntryOverhead : kLeafEntryOverhead;
  std::uint64_t estimate = kPageHeaderSize;
  for (const Entry& entry : entries) estimate += entry.bytes.size() + overhead;
  return estimate;
}

std::vector<std::uint8_t> encode_page_image(std::uint32_t home_offset, std::uint8_t level,
                                            std::span<const Entry> entries) {
  // The child list, four bytes per entry, is never packed, so it counts as header in both the
  // stored and the unpacked length.
  const std::size_t header_length = kPageHeaderSize + (level > 0 ? 4 * entries.size() : 0);
  const std::vector<std::uint8_t> body = serialise_entries(entries);
  const std::size_t unpacked_length = header_length + body.size();
  std::vector<std::uint8_t> packed;
  bool use_packed = false;
  if (has_packable_run(body)) {
    packed = pack_run_length(body);
    use_packed = round256(header_length + packed.size()) < round256(unpacked_length);
  }
  const std::size_t stored_length = use_packed ? header_length + packed.size() : unpacked_length;

  std::vector<std::uint8_t> image;
  image.reserve(round256(stored_length));
  append_u32(image, home_offset);
  // The header fields are 16 bits wide and these casts cut off higher bits, so the caller must
  // pass entries whose lengths, estimate and count fit.
  append_u16(image, static_cast<std::uint16_t>(stored_length));
  append_u16(image, static_cast<std::uint16_t>(unpacked_length));
  append_u16(image, static_cast<std::uint16_t>(expected_size_estimate(level, entries)));
  append_u16(image, static_cast<std::uint16_t>(entries.size()));
  image.push_back(level);
  if (level > 0) {
    for (const Entry& entry : entries) append_u32(image, entry.child);
  }
  const auto& chosen = use_packed ? packed : body;
  image.insert(image.end(), chosen.begin(), chosen.end());
  // The image holds header, child list and body by now, so its size equals stored_length; a size
  // already on a 256-byte boundary gets no tail.
  image.resize(round256(image.size()), kTailFill);
  return image;
}

PageCheck check_page_image(std::span<const std::uint8_t> image, std::uint64_t expected_home) {
  PageCheck check;
  // One block covers the 13 header bytes, so the fixed offsets below can be read without further
  // checks.
  if (image.size() < kBlockSize) {
    page_fault(check, "page image shorter than one block");
    return check;
  }
  Page page;
  page.home_offset = load_u32(&image[0]);
  page.stored_length = load_u16(&image[4]);
  page.unpacked_length = load_u16(&image[6]);
  page.size_estimate = load_u16(&image[8]);
  const std::uint16_t count = load_u16(&image[10]);
  page.level = image[12];

  // A wrong home offset does not hinder parsing, so the check goes on; the fault only rules out
  // the final comparison.
  if (page.home_offset != expected_home) {
    page_fault(check, "home offset " + std::to_string(page.home_offset) + ", expected " +
                          std::to_string(expected_home));
  }
  // Equality here also proves that the stored length does not exceed the image, which the slices
  // below depend on. A stored length of 600 needs 768 bytes, so it fits only a three-block image;
  // 0 fits none.
  if (round256(page.stored_length) != image.size()) {
    page_fault(check, "stored length " + std::to_string(page.stored_length) + " needs " +
                          blocks(page.stored_length) + ", but the page lies in the region of " +
                          blocks(image.size()));
    return check;
  }
  const std::size_t header_length = kPageHeaderSize + (page.level > 0 ? 4 * std::size_t{count} : 0);
  // Keeps the body lengths computed below from wrapping, and the child list inside the image.
  if (page.stored_length < header_length || page.unpacked_length < header_length) {
    page_fault(check, "stored length " + std::to_string(page.stored_length) + " or unpacked length " +
                          std::to_string(page.unpacked_length) + " is below the " +
                          std::to_string(header_length) + " bytes of header and child list");
    return check;
  }
  if (page.stored_length > page.unpacked_length) {
    page_fault(check, "stored length " + std::to_string(page.stored_length) +
                          " exceeds the unpacked length " + std::to_string(page.unpacked_length));
    return check;
  }
  // Only the home offset fault can be present at this point, since the other faults above return.
  bool canonical = check.faults.empty();

  std::size_t bad_tail = 0;
  std::size_t first_bad_tail = 0;
  for (std::size_t i = page.stored_length; i < image.size(); ++i) {
    // The counter is raised only for wrong bytes, and its old value of 0 marks the first of them.
    if (image[i] != kTailFill && bad_tail++ == 0) first_bad_tail = i;
  }
  if (bad_tail > 0) {
    page_fault(check, counted(bad_tail, "byte") + " of the tail after the stored length " +
                          (bad_tail == 1 ? "is" : "are") + " not 0xB0 (first at offset " +
                          std::to_string(first_bad_tail) + " of the page)");
    canonical = false;
  }

  // No header field says that a page is packed; the lengths tell it. Packing has to save a block,
  // so a properly packed page is strictly shorter than its unpacked form, and equal lengths mean
  // unpacked.
  page.packed = page.stored_length < page.unpacked_length;
  const std::size_t body_length = page.unpacked_length - header_length;
  std::vector<std::uint8_t> body;
  if (page.packed) {
    UnpackResult unpacked =
        unpack_run_length(image.subspan(header_length, page.stored_length - header_length), body_length);
    if (!unpacked.error.empty()) {
      page_fault(check, "packed entries: " + unpacked.error);
      return check;
    }
    body = std::move(unpacked.bytes);
  } else {
    body.assign(image.begin() + static_cast<std::ptrdiff_t>(header_length),
                image.begin() + static_cast<std::ptrdiff_t>(page.stored_length));
  }

  ParsedEntries parsed = parse_entries(body, count);
  // Faults that leave the entries readable let the check continue, while a failed parse ends it
  // without a page.
  if (!parsed.faults.empty()) canonical = false;
  check.faults.insert(check.faults.end(), parsed.faults.begin(), parsed.faults.end());
  if (parsed.failed) return check;

  page.entries = std::move(parsed.entries);
  if (page.level > 0) {
    for (std::size_t i = 0; i < page.entries.size(); ++i) {
      // Child numbers come from the list after the header, in entry order; parse_entries gets only
      // the body and the count.
      page.entries[i].child = load_u32(&image[kPageHeaderSize + 4 * i]);
    }
  }

  const std::uint64_t estimate = expected_size_estimate(page.level, page.entries);
  // The expected value is kept in 64 bits, so a sum above 65535 shows as a mismatch here and never
  // reaches the 16-bit cast in encode_page_image.
  if (page.size_estimate != estimate) {
    page_fault(check, "size estimate " + std::to_string(page.size_estimate) + ", expected " +
                          std::to_string(estimate));
    canonical = false;
  }

  if (!check_packing_choice(check, image, header_length, body, page.packed)) canonical = false;

  // The specific checks above name the usual faults; this comparison is the
  // net under them: whatever they missed still shows as a differing byte.
  if (canonical) {
    // Narrowing the expected home loses nothing: canonical implies that it equalled the 32-bit
    // home offset read from the page.
    const std::vector<std::uint8_t> expected = encode_page_image(static_cast<std::uint32_t>(expected_home), page.level, page.entries);
    for (std::size_t i = 0; i < image.size() || i < expected.size(); ++i) {
      if (i >= image.size() || i >= expected.size() || image[i] != expected[i]) {
        page_fault(check, "re-serialised page differs from the stored bytes at offset " + std::to_string(i) +
                              " (stored " + std::to_string(image.size()) + " bytes, re-serialised " +
                              std::to_string(expected.size()) + ")");
        // One differing byte is enough; a shift would make nearly every later byte differ as well.
        break;
      }
    }
  }
  // The page is handed over even when faults were found, so a caller must look at the faults and
  // not take a present page as a sound one.
  check.page = std::move(page);
  return check;
}

}  // namespace brenvik::bqtcheck
