// The record reader on bytes handed out in spans of every size: what each
// record gives, which fault ends it and on which line. Each span is a fresh
// allocation of exactly its bytes, so a read past one is a sanitizer report.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drivers/csv/csv_charset.h"
#include "drivers/csv/csv_reader.h"

namespace brenvik::csv {
namespace {

using namespace std::string_literals;

// Feeds the reader at most `chunk` bytes per call. A span lasts only until the next call, which
// frees it by replacing span_, so the reader must not hold on to an earlier one.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

  std::optional<std::span<const std::byte>> bytes_at(std::uint64_t offset) override {
    ++calls_;
    // The end is an empty span. A missing value would mean a failed read, as in FailingSource.
    if (offset >= bytes_.size()) return std::span<const std::byte>();
    const std::size_t n = std::min<std::size_t>(chunk_, bytes_.size() - offset);
    span_ = std::make_unique<std::byte[]>(n);
    std::memcpy(span_.get(), bytes_.data() + offset, n);
    return std::span<const std::byte>(span_.get(), n);
  }
  int error() const override { return 0; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::unique_ptr<std::byte[]> span_;
  int calls_ = 0;
};

// Fails on the first request, so the reader has to fetch the code through error().
class FailingSource : public ByteSource {
 public:
  std::optional<std::span<const std::byte>> bytes_at(std::uint64_t) override { return std::nullopt; }
  int error() const override { return 5; }
};

// One word per read: "R:a|b" a record, "F<fault>@<line>" a fault, "E" the end.
std::vector<std::string> read_all(const std::string& input, const std::vector<std::uint32_t>& widths,
                                  std::size_t chunk) {
  ChunkSource source(input, chunk);
  // The last argument selects the character set: false is Windows-1252, so 0x81 is a fault in
  // these cases.
  CsvReader reader(source, widths, false);
  std::vector<std::string> out;
  std::uint64_t offset = 0, line = 1;
  // Offset and line are carried here, not in the reader, and handed back on every read. The limit
  // of 100 ends the loop if a fault in the reader keeps it from moving forward.
  for (int guard = 0; guard < 100; ++guard) {
    ReadResult r = reader.read(offset, line);
    EXPECT_GE(r.next_offset, offset);
    offset = r.next_offset;
    line = r.next_line;
    if (r.kind == ReadResult::Kind::kEnd) {
      out.push_back("E");
      return out;
    }
    if (r.kind == ReadResult::Kind::kFault) {
      out.push_back("F" + std::to_string(static_cast<int>(r.fault)) + "@" + std::to_string(r.fault_line));
      // rfind with position 0 matches only at the start, so this checks that the text begins with
      // the same line number as fault_line.
      EXPECT_EQ(r.detail.rfind("line " + std::to_string(r.fault_line) + ": ", 0), 0u) << r.detail;
      // A fault does not end the file: reading goes on at next_offset, behind the faulty record.
      continue;
    }
    if (r.kind == ReadResult::Kind::kReadError) {
      out.push_back("X");
      return out;
    }
    std::string word = "R:";
    // A bar stands between fields, so two empty fields still show as "R:|" and the number of
    // columns can be seen.
    for (std::size_t i = 0; i < r.fields.size(); ++i) word += (i == 0 ? "" : "|") + r.fields[i];
    out.push_back(word);
  }
  ADD_FAILURE() << "the reader did not reach the end";
  return out;
}

struct Case {
  const char* name;
  std::string input;
  std::vector<std::uint32_t> widths;
  std::vector<std::string> expected;
};

const std::vector<Case> kCases = {
    {"LF", "a,b,c\nd,e,f\n", {5, 5, 5}, {"R:a|b|c", "R:d|e|f", "E"}},
    {"CRLF", "a,b\r\nc,d\r\n", {1, 1}, {"R:a|b", "R:c|d", "E"}},
    {"last line without line end", "a,b\nc,d", {1, 1}, {"R:a|b", "R:c|d", "E"}},
    {"commas in quotes", "\"x,y\",z\n", {3, 1}, {"R:x,y|z", "E"}},
    {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\"\n", {8, 1}, {"R:say \"hi\"|\"", "E"}},
    {"line breaks in quotes", "\"l1\nl2\",z\r\n\"a\r\nb\",w", {5, 1}, {"R:l1\nl2|z", "R:a\r\nb|w", "E"}},
    {"lines inside quotes are counted", "\"l1\nl2\",z\nbad\n", {5, 1}, {"R:l1\nl2|z", "F2@3", "E"}},
    {"empty fields", ",,\n\"\",x,\n", {3, 3, 3}, {"R:||", "R:|x|", "E"}},
    {"lines without bytes are no records", "\n\r\na,b\n\n\r\n", {1, 1}, {"R:a|b", "E"}},
    {"empty file", "", {1, 1}, {"E"}},
    {"quote inside an unquoted field", "5'10\",x\n", {5, 1}, {"R:5'10\"|x", "E"}},
    {"exactly the width", "abcde,x\n", {5, 1}, {"R:abcde|x", "E"}},
    {"Windows-1252 letters", "Ren\xE9\xA0,\x80\n", {5, 1}, {"R:Ren\xE9\xA0|\x80", "E"}},
    {"too long", "ab,x\nabcdef,x\nab,y\n", {5, 1}, {"R:ab|x", "F1@2", "R:ab|y", "E"}},
    {"too long in quotes", "\"abc\ndef\",x\n", {5, 1}, {"F1@2", "E"}},
    {"too few columns", "a,b\na\n", {1, 1}, {"R:a|b", "F2@2", "E"}},
    {"too many columns", "a,b,c\n", {1, 1}, {"F3@1", "E"}},
    {"NUL byte", "a,b\nc\0,d\n"s, {1, 1}, {"R:a|b", "F4@2", "E"}},
    {"NUL byte in quotes", "\"c\0\",d\n"s, {2, 1}, {"F4@1", "E"}},
    {"undefined Windows-1252 byte", "a\x81,b\n", {2, 1}, {"F4@1", "E"}},
    {"control character", "a\x1A,b\n", {2, 1}, {"F4@1", "E"}},
    {"lone CR", "a\rb,c\n", {3, 1}, {"F4@1", "E"}},
    {"CR at the end", "a,b\r", {1, 1}, {"F4@1", "E"}},
    {"unclosed quote", "a,b\nc,\"d\ne\n", {1, 5}, {"R:a|b", "F5@2", "E"}},
    {"text after closing quote", "\"ab\"c,d\n", {3, 1}, {"F6@1", "E"}},
    {"first fault wins", "abcdef\0,x,y\n"s, {3, 1}, {"F1@1", "E"}},
};

TEST(CsvReader, RecordsAndFaultsInEverySpanSize) {
  for (const Case& c : kCases) {
    // With spans of 1, every CR LF and every doubled quote is split between two spans; 2 and 3
    // move the splits elsewhere, and 4096 holds each of these inputs whole. The result must not
    // depend on the size.
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(c.name) + ", spans of " + std::to_string(chunk));
      EXPECT_EQ(read_all(c.input, c.widths, chunk), c.expected);
    }
  }
}

TEST(CsvReader, DetailNamesLineAndColumn) {
  struct DetailCase {
    std::string input;
    std::string detail;
  };
  const std::vector<DetailCase> cases = {
      {"a,b\n\nabc,d\n", "line 3: column 1 is longer than 2 characters"},
      {"a\n", "line 1: expected 2 columns, found 1"},
      {"a,b,c\n", "line 1: expected 2 columns, found 3"},
      {"a\0,b\n"s, "line 1: byte 0x00 is not valid in the file's character set"},
      {"\"a\n", "line 1: quoted field not closed before the end of the file"},
      {"a,\"b\"c\n", "line 1: column 2 has text after its closing quote"},
  };
  const std::vector<std::uint32_t> widths{2, 2};
  for (const DetailCase& c : cases) {
    ChunkSource source(c.input, 2);
    CsvReader reader(source, widths, false);
    // Good records are skipped until something else comes back, so each input needs exactly one
    // fault of interest, and it may follow valid lines.
    ReadResult r = reader.read(0, 1);
    while (r.kind == ReadResult::Kind::kRecord) r = reader.read(r.next_offset, r.next_line);
    ASSERT_EQ(r.kind, ReadResult::Kind::kFault) << c.input;
    EXPECT_EQ(r.detail, c.detail);
  }
}

TEST(CsvReader, FieldStorageIsBoundedByTheColumns) {
  // A huge field and thousands of extra columns keep no more than the record.
  std::string line(100000, 'x');
  // 5000 commas make 5001 columns, so the line breaks two rules. The oversized first field comes
  // first and decides the fault.
  line += std::string(5000, ',') + "\n";
  ChunkSource source(line, 4096);
  const std::vector<std::uint32_t> widths{3, 3};
  CsvReader reader(source, widths, false);
  const ReadResult r = reader.read(0, 1);
  EXPECT_EQ(r.kind, ReadResult::Kind::kFault);
  EXPECT_EQ(r.fault, Fault::kFieldTooLong);
  // The rest of the faulty line is passed over up to and including its line end, so the next read
  // would start at the end of the input.
  EXPECT_EQ(r.next_offset, line.size());
  // Nothing collected before the fault is handed out.
  EXPECT_TRUE(r.fields.empty());
}

// The source's own error number must come through unchanged as a read error, which is kept apart
// from faults in the text.
TEST(CsvReader, ReadFailureAnswersTheSourceCode) {
  FailingSource source;
  const std::vector<std::uint32_t> widths{1};
  CsvReader reader(source, widths, false);
  const ReadResult r = reader.read(0, 1);
  EXPECT_EQ(r.kind, ReadResult::Kind::kReadError);
  EXPECT_EQ(r.error, 5);
}

TEST(CsvCharset, ValidBytes) {
  struct ByteCase {
    std::uint8_t byte;
    bool ansi, oem;
  };
  // The sets differ at 0x81, 0x8D, 0x8F, 0x90 and 0x9D, which Windows-1252 leaves undefined. Tab,
  // LF and CR pass here as single bytes; that a lone CR is refused is decided by the reader, which
  // sees what follows it.
  const std::vector<ByteCase> cases = {
      {0x00, false, false}, {0x09, true, true},   {0x0A, true, true},   {0x0D, true, true},
      {0x1A, false, false}, {0x1F, false, false}, {0x20, true, true},   {0x7E, true, true},
      {0x7F, false, false}, {0x80, true, true},   {0x81, false, true},  {0x8D, false, true},
      {0x8F, false, true},  {0x90, false, true},  {0x9D, false, true},  {0x9F, true, true},
      {0xE9, true, true},   {0xFF, true, true},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(is_valid_text_byte(c.byte, false), c.ansi);
    EXPECT_EQ(is_valid_text_byte(c.byte, true), c.oem);
  }
}

}  // namespace
}  // namespace brenvik::csv
