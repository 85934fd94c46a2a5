// Feeds arbitrary bytes to the comma-delimited record reader as a file, read
// record after record from the start as NEXT reads it, with a few column
// layouts (the Wickgate import's nine, narrow ones, a field of width 0), in
// both character sets, and with the bytes handed out one at a time, three at
// a time and all at once. Each span is a fresh allocation of exactly its
// bytes, so a read past one is a sanitizer report.
//
// Checked: a record has one field per column, none wider than its column;
// a fault names a line of the file, between the record's first and the next
// record's; each read moves on; the results do not depend on how the bytes
// were cut into spans; and, against a reading with columns too wide to
// overflow, a field too long for its column is reported and never cut.
// Anything else is a finding and aborts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drivers/csv/csv_reader.h"

namespace brenvik::csv {
namespace {

using Bytes = std::span<const std::uint8_t>;

struct Layout {
  const char* name;
  std::vector<std::uint32_t> widths;
};
const std::vector<Layout> kLayouts = {
    {"wickgate", {9, 30, 20, 30, 26, 6, 12, 20, 20}},
    {"narrow", {1, 0, 3}},
    {"one column", {4}},
};

// 0 hands out the rest of the file at once.
const std::vector<std::size_t> kSpans = {1, 3, 0};

[[noreturn]] void finding(const char* layout, const char* what, std::uint64_t offset) {
  std::fprintf(stderr, "fuzz_csv_reader [%s]: %s (record at offset %llu)\n", layout, what,
               static_cast<unsigned long long>(offset));
  std::abort();
}

class SpanSource : public ByteSource {
 public:
  SpanSource(Bytes data, std::size_t span, const char* layout) : data_(data), span_(span), layout_(layout) {}

  std::optional<std::span<const std::byte>> bytes_at(std::uint64_t offset) override {
    if (offset > data_.size()) finding(layout_, "bytes asked for past the end of the file", offset);
    const std::size_t rest = data_.size() - static_cast<std::size_t>(offset);
    const std::size_t n = span_ == 0 ? rest : std::min(span_, rest);
    // The previous span is gone: a reader that kept it reads freed memory.
    held_ = std::make_unique<std::byte[]>(n == 0 ? 1 : n);
    if (n != 0) std::memcpy(held_.get(), data_.data() + offset, n);
    return std::span<const std::byte>(held_.get(), n);
  }
  int error() const override { return 0; }

 private:
  Bytes data_;
  std::size_t span_;
  const char* layout_;
  std::unique_ptr<std::byte[]> held_;
};

bool same(const ReadResult& a, const ReadResult& b) {
  return a.kind == b.kind && a.fields == b.fields && a.next_offset == b.next_offset && a.next_line == b.next_line &&
         a.first_line == b.first_line && a.fault == b.fault && a.fault_line == b.fault_line && a.detail == b.detail &&
         a.error == b.error;
}

// One read's own invariants.
void check_result(const ReadResult& r, const std::vector<std::uint32_t>& widths, Bytes data, std::uint64_t offset,
                  std::uint64_t line, std::uint64_t lines_in_file, const char* layout) {
  if (r.kind == ReadResult::Kind::kReadError) finding(layout, "a read error from a source that never fails", offset);
  if (r.next_offset > data.size()) finding(layout, "the next record starts past the end", offset);
  if (r.first_line < line || r.next_line < r.first_line) finding(layout, "line numbers go backwards", offset);
  if (r.next_line > lines_in_file) finding(layout, "a line number past the file's lines", offset);
  switch (r.kind) {
    case ReadResult::Kind::kEnd:
      if (r.next_offset != data.size()) finding(layout, "the end before the end of the file", offset);
      return;
    case ReadResult::Kind::kRecord:
      if (r.next_offset <= offset) finding(layout, "a record that takes no bytes", offset);
      if (r.fields.size() != widths.size()) finding(layout, "a record without one field per column", offset);
      for (std::size_t i = 0; i < widths.size(); ++i)
        if (r.fields[i].size() > widths[i]) finding(layout, "a field wider than its column", offset);
      return;
    case ReadResult::Kind::kFault: {
      if (r.next_offset <= offset) finding(layout, "a fault that takes no bytes", offset);
      if (r.fault == Fault::kNone) finding(layout, "a fault without a fault", offset);
      if (r.fault_line < r.first_line || r.fault_line > r.next_line)
        finding(layout, "a fault on a line outside its record", offset);
      const std::string prefix = "line " + std::to_string(r.fault_line) + ": ";
      if (r.detail.compare(0, prefix.size(), prefix) != 0) finding(layout, "a fault text naming another line", offset);
      if (!r.fields.empty()) finding(layout, "a fault that delivers fields", offset);
      return;
    }
    case ReadResult::Kind::kReadError:
      return;
  }
}

struct Walk {
  std::vector<std::uint64_t> offsets;  // where each read started
  std::vector<ReadResult> results;
};

// Record after record from `offset` on `line`, to the end of the file.
Walk walk(Bytes data, const std::vector<std::uint32_t>& widths, bool oem, std::size_t span, std::uint64_t offset,
          std::uint64_t line, const char* layout) {
  const std::uint64_t lines_in_file = 1 + static_cast<std::uint64_t>(std::count(data.begin(), data.end(), '\n'));
  SpanSource source(data, span, layout);
  CsvReader reader(source, widths, oem);
  Walk w;
  for (;;) {
    ReadResult r = reader.read(offset, line);
    check_result(r, widths, data, offset, line, lines_in_file, layout);
    w.offsets.push_back(offset);
    const bool end = r.kind == ReadResult::Kind::kEnd;
    offset = r.next_offset;
    line = r.next_line;
    w.results.push_back(std::move(r));
    if (end) return w;
  }
}

// The same records read with columns wide enough for any field of the file:
// what differs may only be fields too long for the narrow columns.
void check_against_wide(const Walk& narrow, const Walk& wide, const std::vector<std::uint32_t>& widths,
                        const char* layout) {
  if (narrow.results.size() != wide.results.size()) finding(layout, "column widths changed the records", 0);
  for (std::size_t i = 0; i < narrow.results.size(); ++i) {
    const ReadResult& n = narrow.results[i];
    const ReadResult& w = wide.results[i];
    const std::uint64_t at = narrow.offsets[i];
    if (n.next_offset != w.next_offset || n.next_line != w.next_line || n.first_line != w.first_line)
      finding(layout, "column widths changed where a record ends", at);
    if (w.kind == ReadResult::Kind::kRecord) {
      bool fits = true;
      for (std::size_t c = 0; c < widths.size(); ++c) fits = fits && w.fields[c].size() <= widths[c];
      if (fits && (n.kind != ReadResult::Kind::kRecord || n.fields != w.fields))
        finding(layout, "fields that fit their columns read differently", at);
      if (!fits && (n.kind != ReadResult::Kind::kFault || n.fault != Fault::kFieldTooLong))
        finding(layout, "a field too long for its column was not reported", at);
    } else if (w.kind == ReadResult::Kind::kFault) {
      if (n.kind != ReadResult::Kind::kFault) finding(layout, "narrower columns hid a fault", at);
      if (n.fault != Fault::kFieldTooLong && (n.fault != w.fault || n.fault_line != w.fault_line))
        finding(layout, "narrower columns changed a fault", at);
    } else if (n.kind != w.kind) {
      finding(layout, "column widths changed the end", at);
    }
  }
}

void read_file(Bytes data, const Layout& layout, bool oem) {
  const Walk whole = walk(data, layout.widths, oem, 0, 0, 1, layout.name);
  for (const std::size_t span : kSpans) {
    if (span == 0) continue;
    const Walk cut = walk(data, layout.widths, oem, span, 0, 1, layout.name);
    if (cut.results.size() != whole.results.size()) finding(layout.name, "spans changed the records", 0);
    for (std::size_t i = 0; i < cut.results.size(); ++i)
      if (!same(cut.results[i], whole.results[i])) finding(layout.name, "spans changed a record", cut.offsets[i]);
  }
  const std::vector<std::uint32_t> wide(layout.widths.size(), static_cast<std::uint32_t>(data.size() + 1));
  check_against_wide(whole, walk(data, wide, oem, 0, 0, 1, layout.name), layout.widths, layout.name);
  // A walk may also start inside a record (a position kept from another
  // file, say): it must still end, with the same invariants.
  if (!data.empty()) walk(data, layout.widths, oem, 3, (data.back() * 131u) % data.size(), 1, layout.name);
}

}  // namespace
}  // namespace brenvik::csv

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenvik::csv;
  const Bytes input(data, size);
  for (const Layout& layout : kLayouts)
    for (const bool oem : {false, true}) read_file(input, layout, oem);
  return 0;
}
