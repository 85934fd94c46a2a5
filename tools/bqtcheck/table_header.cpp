/*
 * Decodes the file header and checks it against itself and the file size. Decoding judges nothing,
 * so check_table_header must pass before the fields are relied on. The region helpers work on the
 * decoded tables, in which class k owns the blocks from its start up to but not including its end,
 * and equal bounds mean an empty region. The check's flags tell a caller which parts are usable,
 * apart from the list of problems.
 */
#include "bqtcheck/table_header.h"

#include "bqtcheck/little_endian.h"

namespace brenvik::bqtcheck {
namespace {

std::string region_text(const TableHeader& header, unsigned k) {
  return "region " + std::to_string(k) + " [" + std::to_string(header.region_start[k]) + ", " +
         std::to_string(header.region_end[k]) + ")";
}

}  // namespace

TableHeader decode_table_header(std::span<const std::uint8_t, kHeaderSize> bytes) {
  TableHeader header;
  const std::uint8_t* p = bytes.data();
  header.home_offset = load_u32(p + 0);
  header.stored_length = load_u16(p + 4);
  header.journal_start = load_u32(p + 6);
  header.journal_end = load_u32(p + 10);
  for (std::size_t i = 0; i < 4; ++i) header.signature[i] = p[14 + i];
  header.reserved = load_u16(p + 18);
  header.serial_counter = load_u32_big_endian(p + 20);
  header.change_counter = load_u32(p + 24);
  header.root_block = load_u32(p + 28);
  for (std::size_t i = 0; i < kClassTableSize; ++i) {
    // Two arrays of 60 four-byte values: the starts fill bytes 32 to 271, the ends 272 to 511,
    // which completes the 512 bytes.
    header.region_start[i] = load_u32(p + 32 + 4 * i);
    header.region_end[i] = load_u32(p + 272 + 4 * i);
  }
  return header;
}

std::uint64_t end_of_data(const TableHeader& header) {
  // Searching from the highest class down finds the end of data at the first non-empty region,
  // because regions lie in class order. An end block of 6 gives offset 6 * 256 + 512 = 2048.
  for (unsigned k = kClassTableSize - 1; k >= 1; --k) {
    if (header.region_end[k] != header.region_start[k]) return block_offset(header.region_end[k]);
  }
  return kHeaderSize;
}

bool has_pages(const TableHeader& header) {
  for (unsigned k = 1; k < kClassTableSize; ++k) {
    if (header.region_end[k] != header.region_start[k]) return true;
  }
  return false;
}

std::optional<unsigned> size_class_of_block(const TableHeader& header, std::uint32_t block) {
  for (unsigned k = 1; k < kClassTableSize; ++k) {
    // The end is exclusive, so an empty region matches no block and a block on a shared border
    // belongs to the later region.
    if (header.region_start[k] <= block && block < header.region_end[k]) return k;
  }
  return std::nullopt;
}

HeaderCheck check_table_header(const TableHeader& header, std::uint64_t file_size) {
  HeaderCheck check;
  auto report = [&](std::string what) { check.problems.push_back({Problem::Kind::format, "header", std::move(what)}); };

  if (header.signature != kSignature) {
    report("signature is not \"bRsQ\": not a table file");
    // Without the signature the other fields mean nothing; returning here leaves all three flags
    // false and gives a single problem.
    return check;
  }
  check.signature_ok = true;
  if (header.home_offset != 0) report("home offset " + std::to_string(header.home_offset) + ", expected 0");
  if (header.stored_length != kHeaderSize) {
    report("stored length " + std::to_string(header.stored_length) + ", expected 512");
  }
  if (header.reserved != 0) report("reserved bytes 18-19 are not 0");

  bool regions_ok = true;
  if (header.region_start[0] != 0 || header.region_end[0] != 0) {
    report("size class 0 has a region (S[0] = " + std::to_string(header.region_start[0]) +
           ", E[0] = " + std::to_string(header.region_end[0]) + "), expected none");
    regions_ok = false;
  }
  if (header.region_start[1] != 0) {
    report(region_text(header, 1) + " does not start at block 0");
    regions_ok = false;
  }
  for (unsigned k = 1; k < kClassTableSize; ++k) {
    const std::uint32_t start = header.region_start[k];
    const std::uint32_t end = header.region_end[k];
    if (end < start) {
      report(region_text(header, k) + " ends before it starts");
      // Reached only when end is not below start, so the unsigned difference cannot wrap. Pages of
      // class k take k blocks each: a class 3 region of 7 blocks leaves 1 over and is reported.
      regions_ok = false;
    } else if ((end - start) % k != 0) {
      report(region_text(header, k) + " is " + counted(end - start, "block") +
             ", not a multiple of its class " + std::to_string(k));
      regions_ok = false;
    }
    // Comparing neighbours is enough: if no region ends before it starts or after the next one
    // starts, the whole table is in order. Empty regions must keep their place too. The first test
    // stops the last class from reading past the array.
    if (k + 1 < kClassTableSize && header.region_start[k + 1] < end) {
      report(region_text(header, k) + " overlaps or follows " + region_text(header, k + 1) +
             ": regions must lie in class order without overlap");
      regions_ok = false;
    }
  }
  check.regions_ok = regions_ok;

  // Taken from the region tables even when they were found faulty, so the journal checks below
  // then measure against the bounds as stored.
  const std::uint64_t data_end = end_of_data(header);
  if (data_end > file_size) {
    report("end of data " + std::to_string(data_end) + " lies beyond the end of the file (" +
           std::to_string(file_size) + " bytes)");
  }
  // The root is looked up only when the regions can be trusted to place it; a table without pages
  // has no block for it to name, so its value is not checked.
  if (regions_ok && has_pages(header) && !size_class_of_block(header, header.root_block)) {
    report("root block " + std::to_string(header.root_block) + " lies in no region");
  }

  bool journal_ok = true;
  if (header.journal_start > header.journal_end) {
    report("journal start " + std::to_string(header.journal_start) + " is above journal end " +
           std::to_string(header.journal_end));
    journal_ok = false;
  }
  // The journal may begin exactly where the data ends, and an empty one with equal start and end
  // passes.
  if (header.journal_start < data_end) {
    report("journal start " + std::to_string(header.journal_start) + " lies inside the data, which ends at " +
           std::to_string(data_end));
    journal_ok = false;
  }
  if (header.journal_end > file_size) {
    report("journal end " + std::to_string(header.journal_end) + " lies beyond the end of the file (" +
           std::to_string(file_size) + " bytes)");
    journal_ok = false;
  }
  // Data reaching beyond the file clears this flag as well: a journal starting after such data
  // must end before its start or beyond the file.
  check.journal_bounds_ok = journal_ok;
  return check;
}

}  // namespace brenvik::bqtcheck
