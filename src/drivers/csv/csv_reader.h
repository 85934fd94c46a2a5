#pragma once
// Reads one comma-delimited record at a time, as RFC 4180 writes them:
// fields separated by commas, records ended by LF or CR LF (the last one may
// lack it), a field in double quotes may hold commas, line breaks and
// doubled quotes. No header line is assumed: the first line is a record.
//
// Choices where the RFC leaves room:
// - A line with no bytes at all is no record (it still counts as a line);
//   a single empty field is written "".
// - A quote inside an unquoted field is an ordinary character (5'10").
// - After a closing quote only a comma or a line end may follow.
// - A CR outside quotes must be followed by LF.
// - Bytes inside quotes are kept as they are (CR LF stays CR LF).
//
// The reader takes its bytes from a ByteSource span by span and never looks
// past the span it was given. A field keeps at most one byte more than its
// column's width and fields beyond the columns are only counted, so what a
// hostile file costs in memory is bounded by the record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace brenvik::csv {

// Where the reader gets its bytes.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The valid bytes from `offset` on (at least one unless the file ends
  // there: then an empty span); none when reading fails. The span is good
  // until the next call.
  virtual std::optional<std::span<const std::byte>> bytes_at(std::uint64_t offset) = 0;
  // The code a failed bytes_at answers.
  virtual int error() const = 0;
};

// What is wrong with a record; the numbers are the driver's FILEERRORCODE.
enum class Fault : int {
  kNone = 0,
  kFieldTooLong = 1,
  kTooFewColumns = 2,
  kTooManyColumns = 3,
  kInvalidByte = 4,
  kUnclosedQuote = 5,
  kTextAfterQuote = 6,
};

struct ReadResult {
  enum class Kind { kRecord, kEnd, kFault, kReadError };
  Kind kind = Kind::kEnd;
  std::vector<std::string> fields;  // kRecord: one per column
  std::uint64_t next_offset = 0;    // where the following record starts
  std::uint64_t next_line = 1;      // its line number (from 1)
  std::uint64_t first_line = 1;     // the line the record starts on
  Fault fault = Fault::kNone;       // kFault: the first fault found
  std::uint64_t fault_line = 0;
  std::string detail;               // kFault: the text naming the line
  int error = 0;                    // kReadError: the source's code
};

class CsvReader {
 public:
  // `widths`: one entry per column, the most characters each holds; it
  // must outlive the reader. `oem`: the file's text is in the OEM code page
  // (see csv_charset.h).
  CsvReader(ByteSource& source, std::span<const std::uint32_t> widths, bool oem);

  // The record starting at `offset`, on line `line`. A faulty record is
  // still read to its end, so next_offset is past it.
  ReadResult read(std::uint64_t offset, std::uint64_t line);

 private:
  ByteSource& source_;
  std::span<const std::uint32_t> widths_;
  bool oem_;
};

}  // namespace brenvik::csv
