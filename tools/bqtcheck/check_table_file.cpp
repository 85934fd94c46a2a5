#include "bqtcheck/check_table_file.h"

#include <memory>
#include <optional>

#include "bqtcheck/journal_check.h"
#include "bqtcheck/table_header.h"
#include "bqtcheck/table_rules.h"
#include "bqtcheck/tree_check.h"

namespace brenvik::bqtcheck {

std::vector<Problem> check_table_file(const std::string& path) { return check_table_file(path, CheckOptions{}); }

std::vector<Problem> check_table_file(const std::string& path, const CheckOptions& options) {
  std::string error;
  const auto source = FileSource::open(path, error);
  if (!source) return {Problem{Problem::Kind::io, "file", error}};
  return check_table_source(*source, options);
}

std::vector<Problem> check_table_bytes(std::span<const std::uint8_t> bytes) {
  return check_table_bytes(bytes, CheckOptions{});
}

std::vector<Problem> check_table_bytes(std::span<const std::uint8_t> bytes, const CheckOptions& options) {
  return check_table_source(BufferSource(bytes), options);
}

std::vector<Problem> check_table_source(const ByteSource& source) {
  return check_table_source(source, CheckOptions{});
}

std::vector<Problem> check_table_source(const ByteSource& stored, const CheckOptions& options) {
  std::vector<Problem> problems;
  std::unique_ptr<UnitDecipher> cipher;
  std::optional<DecipheringSource> deciphered;
  if (options.owner) {
    std::string error;
    cipher = make_unit_decipher(options.cipher, *options.owner, error);
    if (!cipher) return {Problem{Problem::Kind::io, "owner", error}};
    deciphered.emplace(stored, *cipher);
  }
  const ByteSource& source = deciphered ? static_cast<const ByteSource&>(*deciphered) : stored;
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
  const bool walk = header_check.regions_ok && has_pages(header) && size_class_of_block(header, header.root_block);
  std::vector<Entry> entries;
  if (walk) check_tree(source, header, problems, &entries);
  const bool journal_pending = header.journal_start != header.journal_end;
  if (header_check.journal_bounds_ok && journal_pending) {
    check_journal(source, header, problems);
  }
  // The tables' rules read the entries in key order, which only a sound tree
  // gives. While a journal is pending the pages at home may be partly
  // overwritten by it (a crash between the two phases of a commit), so their
  // entries need not agree with each other until the journal is played.
  if (problems.empty() && walk && !journal_pending) {
    check_table_rules(header, entries, options.table_rules, problems);
  }
  return problems;
}

}  // namespace brenvik::bqtcheck
