#include "bqtcheck/check_table_file.h"

#include "bqtcheck/journal_check.h"
#include "bqtcheck/table_header.h"
#include "bqtcheck/tree_check.h"

namespace brenvik::bqtcheck {

std::vector<Problem> check_table_file(const std::string& path) {
  std::string error;
  const auto source = FileSource::open(path, error);
  if (!source) return {Problem{Problem::Kind::io, "file", error}};
  return check_table_source(*source);
}

std::vector<Problem> check_table_bytes(std::span<const std::uint8_t> bytes) {
  return check_table_source(BufferSource(bytes));
}

std::vector<Problem> check_table_source(const ByteSource& source) {
  std::vector<Problem> problems;
  const std::uint64_t size = source.size();
  if (size == 0) return problems;  // a new table file, written by its first commit
  if (size < kHeaderSize) {
    problems.push_back({Problem::Kind::format, "header",
                        "file is " + std::to_string(size) + " bytes, shorter than its 512-byte header"});
    return problems;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!read_bytes(source, 0, kHeaderSize, bytes, error)) {
    problems.push_back({Problem::Kind::io, "header", error});
    return problems;
  }
  const TableHeader header = decode_table_header(std::span<const std::uint8_t, kHeaderSize>(bytes.data(), kHeaderSize));
  HeaderCheck header_check = check_table_header(header, size);
  problems = std::move(header_check.problems);
  if (!header_check.signature_ok) return problems;

  // The tree is walked only when the region tables can place its pages.
  if (header_check.regions_ok && has_pages(header) && size_class_of_block(header, header.root_block)) {
    check_tree(source, header, problems);
  }
  if (header_check.journal_bounds_ok && header.journal_start != header.journal_end) {
    check_journal(source, header, problems);
  }
  return problems;
}

}  // namespace brenvik::bqtcheck
