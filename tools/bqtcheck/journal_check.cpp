/*
 * Walks a pending journal image by image and reports where its shape breaks. JournalWalker reads
 * the first block of each image, takes home offset and stored length from it, and uses the length
 * to find the next image. A home offset of 0 marks the header image, which must end exactly at the
 * journal end. Faults that leave the next position unknown stop the walk, while a bad home offset
 * is reported and passed over. Page contents are not examined here.
 */
#include "bqtcheck/journal_check.h"

#include <string>

#include "bqtcheck/little_endian.h"
#include "bqtcheck/page_image.h"

namespace brenvik::bqtcheck {
namespace {

constexpr std::size_t kLargestPage = kMaxSizeClass * kBlockSize;

// Holds references only, so source, header and problem list must outlive it; check_journal uses it
// as a temporary within one call.
class JournalWalker {
 public:
  JournalWalker(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems)
      : source_(source), header_(header), problems_(problems) {}

  void run() {
    std::uint64_t pos = header_.journal_start;
    const std::uint64_t end = header_.journal_end;
    bool header_seen = false;
    // Every image takes at least one block, so this ends.
    while (pos < end) {
      const std::string at = " at offset " + std::to_string(pos);
      // pos is below end here, so the difference cannot wrap. A shorter remainder could not fill
      // the block read next.
      if (end - pos < kBlockSize) {
        report("image" + at + ": only " + std::to_string(end - pos) + " bytes remain before the journal end");
        return;
      }
      std::vector<std::uint8_t> first;
      std::string error;
      if (!read_bytes(source_, pos, kBlockSize, first, error)) {
        report(error, Problem::Kind::io);
        return;
      }
      const std::uint32_t home = load_u32(&first[0]);
      const std::uint16_t stored_length = load_u16(&first[4]);
      // Offset 0 is where the file's own header lies, so no page can have it as home.
      if (home == 0) {
        if (!check_header_image(pos, stored_length)) return;
        header_seen = true;
        // A successful header check means this step lands exactly on the journal end, so the loop
        // finishes and no page can follow.
        pos += kHeaderSize;
        continue;
      }
      if (stored_length < kPageHeaderSize) {
        report("page image" + at + " has stored length " + std::to_string(stored_length) +
               ", shorter than a page header");
        return;
      }
      const std::uint64_t size = round256(stored_length);
      if (size > kLargestPage) {
        report("page image" + at + " has stored length " + std::to_string(stored_length) +
               ", larger than the largest page (" + std::to_string(kLargestPage) + " bytes)");
        return;
      }
      // Compares the rounded size, since that is the space the image takes up and the distance to
      // the next one.
      if (size > end - pos) {
        report("page image" + at + " of " + std::to_string(size) + " bytes runs past the journal end " +
               std::to_string(end));
        return;
      }
      // The result does not steer the walk: the length is already known to be usable, so later
      // images can still be checked.
      check_page_home(at, home);
      pos += size;
    }
    // Reached only when the walk got to the journal end. The early returns skip it, so a journal
    // that breaks off midway is not also reported as lacking a header. An empty range is reported
    // here.
    if (!header_seen) report("does not end with a header image (home offset 0)");
  }

 private:
  // The kind matters to the caller: main prints io problems to stderr and exits with 2 for them.
  void report(std::string what, Problem::Kind kind = Problem::Kind::format) {
    problems_.push_back({kind, "journal", std::move(what)});
  }

  // Journal copies are made only of pages whose home lies in the data the
  // header at offset 0 describes; others are written home directly.
  void check_page_home(const std::string& at, std::uint32_t home) {
    const std::uint64_t data_end = end_of_data(header_);
    // The test against the header size comes first because the subtraction is unsigned and would
    // wrap for a smaller offset. Blocks are counted from the end of the header, so 512 is the
    // first valid home.
    if (home < kHeaderSize || (home - kHeaderSize) % kBlockSize != 0) {
      report("page image" + at + " has home offset " + std::to_string(home) + ", not at a block boundary");
    } else if (home >= data_end) {
      report("page image" + at + " has home offset " + std::to_string(home) +
             ", outside the data area, which ends at " + std::to_string(data_end));
    }
  }

  // The header image must close the journal exactly and carry its bounds.
  bool check_header_image(std::uint64_t pos, std::uint16_t stored_length) {
    const std::string at = " at offset " + std::to_string(pos);
    // Returning false ends the walk. True means that the image was placed right and could be read,
    // even if its contents were reported as wrong.
    if (stored_length != kHeaderSize) {
      report("header image" + at + " has stored length " + std::to_string(stored_length) + ", expected 512");
      return false;
    }
    const std::uint64_t end = header_.journal_end;
    if (end - pos < kHeaderSize) {
      report("header image" + at + " runs past the journal end " + std::to_string(end));
      return false;
    }
    // With a journal end of 2048, a header image at 1024 ends at 1536 and is reported; only one at
    // 1536 passes.
    if (pos + kHeaderSize != end) {
      report("header image" + at + " is not the last image: it ends at " + std::to_string(pos + kHeaderSize) +
             ", the journal at " + std::to_string(end));
      return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!read_bytes(source_, pos, kHeaderSize, bytes, error)) {
      report(error, Problem::Kind::io);
      return false;
    }
    const TableHeader image = decode_table_header(std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize));
    // The three tests on the contents are independent, so one header image can yield several
    // problems.
    if (image.signature != kSignature) report("header image" + at + " lacks the signature \"bRsQ\"");
    if (image.journal_start != header_.journal_start || image.journal_end != header_.journal_end) {
      report("header image" + at + " has journal bounds [" + std::to_string(image.journal_start) + ", " +
             std::to_string(image.journal_end) + "), the header at offset 0 [" +
             std::to_string(header_.journal_start) + ", " + std::to_string(header_.journal_end) + ")");
    }
    // The data described by the journalled header must not reach into the journal itself. It is
    // measured against the start given at offset 0, not the image's own.
    if (end_of_data(image) > header_.journal_start) {
      report("header image" + at + " has its end of data at " + std::to_string(end_of_data(image)) +
             ", beyond the journal start " + std::to_string(header_.journal_start));
    }
    return true;
  }

  const ByteSource& source_;
  const TableHeader& header_;
  std::vector<Problem>& problems_;
};

}  // namespace

// Appends to the list and leaves problems already in it untouched.
void check_journal(const ByteSource& source, const TableHeader& header, std::vector<Problem>& problems) {
  JournalWalker(source, header, problems).run();
}

}  // namespace brenvik::bqtcheck
