/*
 * Parses one record per read call with a state machine that looks at single bytes. Cursor supplies
 * the bytes and tracks the offset, RecordBuilder gathers the fields and keeps the first fault, and
 * read drives both. A faulty record is still read to its end, so next_offset and next_line point
 * past it and the caller can pass them to the following call.
 */
#include "drivers/csv/csv_reader.h"

#include <cstdio>
#include <utility>

#include "drivers/csv/csv_charset.h"

namespace brenvik::csv {
namespace {

// Negative, so neither marker can be mistaken for a byte value from 0 to 255.
constexpr int kEndOfBytes = -1;
constexpr int kReadFailed = -2;

// The source's bytes one at a time, span by span: a byte is only ever taken
// from inside the span the source handed out last.
class Cursor {
 public:
  Cursor(ByteSource& source, std::uint64_t offset) : source_(source), offset_(offset) {}

  // Asks the source for more only when the span is used up. No span at all is a read failure,
  // while an empty one is the end of the data.
  int next() {
    if (position_ == span_.size()) {
      const std::optional<std::span<const std::byte>> got = source_.bytes_at(offset_);
      if (!got) return kReadFailed;
      span_ = *got;
      position_ = 0;
      if (span_.empty()) return kEndOfBytes;
    }
    ++offset_;
    return static_cast<int>(std::to_integer<std::uint8_t>(span_[position_++]));
  }
  // The offset of the byte next() gives next.
  std::uint64_t offset() const { return offset_; }

 private:
  ByteSource& source_;
  std::uint64_t offset_;
  // Borrowed from the source, so it must stay valid until the next bytes_at call.
  std::span<const std::byte> span_;
  std::size_t position_ = 0;
};

std::string line_text(std::uint64_t line) { return "line " + std::to_string(line) + ": "; }

// The fields of one record as they are read, with the first fault found.
class RecordBuilder {
 public:
  explicit RecordBuilder(std::span<const std::uint32_t> widths) : widths_(widths) {}

  // Bytes past the width are counted but not stored, and the fault is noted exactly once, at the
  // first of them: with width 3, "abcde" reports at the d and drops the e.
  void add(std::uint8_t byte, std::uint64_t line) {
    ++length_;
    if (column_ >= widths_.size()) return;  // reported as too many columns
    if (length_ <= widths_[column_]) {
      current_.push_back(static_cast<char>(byte));
    } else if (length_ == std::uint64_t{widths_[column_]} + 1) {
      note(Fault::kFieldTooLong, line,
           "column " + std::to_string(column_ + 1) + " is longer than " + std::to_string(widths_[column_]) +
               " characters");
    }
  }
  // Surplus columns are counted without being stored, so finish can report how many were found.
  // The clear is needed because a moved-from string has no guaranteed content.
  void end_field() {
    if (column_ < widths_.size()) fields_.push_back(std::move(current_));
    current_.clear();
    length_ = 0;
    ++column_;
  }
  void note(Fault fault, std::uint64_t line, const std::string& text) {
    if (fault_ != Fault::kNone) return;
    fault_ = fault;
    fault_line_ = line;
    detail_ = line_text(line) + text;
  }
  // Only the first fault of a record is kept, so its text is made only then.
  void note_invalid_byte(std::uint64_t line, std::uint8_t byte);
  std::uint64_t column() const { return column_; }

  // The record's columns are counted only when nothing else was wrong.
  void finish(ReadResult& result, std::uint64_t first_line) {
    // The last field has no comma after it and is closed here, so "a,b," makes three columns, the
    // third empty.
    end_field();
    if (fault_ == Fault::kNone && column_ != widths_.size())
      note(column_ < widths_.size() ? Fault::kTooFewColumns : Fault::kTooManyColumns, first_line,
           "expected " + std::to_string(widths_.size()) + " columns, found " + std::to_string(column_));
    if (fault_ != Fault::kNone) {
      result.kind = ReadResult::Kind::kFault;
      result.fault = fault_;
      result.fault_line = fault_line_;
      result.detail = std::move(detail_);
      return;
    }
    result.kind = ReadResult::Kind::kRecord;
    result.fields = std::move(fields_);
  }

 private:
  std::span<const std::uint32_t> widths_;
  std::vector<std::string> fields_;
  std::string current_;
  std::uint64_t length_ = 0;  // of the current field, also past its width
  std::uint64_t column_ = 0;  // of the current field, from 0
  Fault fault_ = Fault::kNone;
  std::uint64_t fault_line_ = 0;
  std::string detail_;
};

std::string invalid_byte_text(std::uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
  return std::string("byte ") + hex + " is not valid in the file's character set";
}

void RecordBuilder::note_invalid_byte(std::uint64_t line, std::uint8_t byte) {
  if (fault_ == Fault::kNone) note(Fault::kInvalidByte, line, invalid_byte_text(byte));
}

// A quote opens a quoted field only in kFieldStart. kQuoteInQuoted means a quote was just met
// inside quotes, and the next byte decides whether it was doubled or closing. kAfterCr waits for
// the LF that completes a line end.
enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted, kAfterCr };

}  // namespace

CsvReader::CsvReader(ByteSource& source, std::span<const std::uint32_t> widths, bool oem)
    : source_(source), widths_(widths), oem_(oem) {}

ReadResult CsvReader::read(std::uint64_t offset, std::uint64_t line) {
  ReadResult result;
  Cursor in(source_, offset);
  for (;;) {  // once per line without bytes, which is skipped
    result.first_line = line;
    RecordBuilder record(widths_);
    State state = State::kFieldStart;
    // Commas and opening quotes count too: a line holding only "," is a record of two empty
    // fields, while a bare line end is skipped.
    bool content = false;  // any byte besides the line end
    std::uint64_t quote_line = 0;
    for (;;) {
      const int c = in.next();
      if (c == kReadFailed) {
        result.kind = ReadResult::Kind::kReadError;
        result.error = source_.error();
        return result;
      }
      if (c == kEndOfBytes) {
        if (state == State::kAfterCr) {
          // A CR as the very last byte has no LF to complete it. Setting content makes this a
          // faulty record even when nothing else stood on the line.
          record.note_invalid_byte(line, '\r');
          content = true;
        }
        result.next_offset = in.offset();
        result.next_line = line;
        if (!content) {
          result.kind = ReadResult::Kind::kEnd;
          return result;
        }
        // Names the line where the quote opened, since the end of the file may be far below it.
        if (state == State::kQuoted)
          record.note(Fault::kUnclosedQuote, quote_line, "quoted field not closed before the end of the file");
        record.finish(result, result.first_line);
        return result;
      }
      const auto byte = static_cast<std::uint8_t>(c);
      // Only noted: the byte still goes through the states below, so the end of the record is
      // found as usual.
      if (!is_valid_text_byte(byte, oem_)) record.note_invalid_byte(line, byte);
      // Settled before the switch because the byte after a CR may need handling twice over. When
      // it is not LF, the CR joins the field and the same byte then goes through the switch as
      // unquoted text; in CR CR LF the second CR thus still forms a line end.
      if (state == State::kAfterCr) {
        if (byte == '\n') {
          ++line;
          break;
        }
        // A lone CR: kept as a character of the field, and reported.
        record.note_invalid_byte(line, '\r');
        record.add('\r', line);
        content = true;
        state = State::kUnquoted;
      }
      bool record_ends = false;
      switch (state) {
        case State::kFieldStart:
        case State::kUnquoted:
          if (byte == ',') {
            record.end_field();
            state = State::kFieldStart;
            content = true;
          } else if (byte == '\n') {
            ++line;
            record_ends = true;
          } else if (byte == '\r') {
            state = State::kAfterCr;
          } else if (byte == '"' && state == State::kFieldStart) {
            state = State::kQuoted;
            quote_line = line;
            content = true;
          } else {
            record.add(byte, line);
            state = State::kUnquoted;
            content = true;
          }
          break;
        case State::kQuoted:
          if (byte == '"') {
            state = State::kQuoteInQuoted;
          } else {
            // Commas and line breaks inside quotes are data. The byte is added before the line is
            // counted, so a too-long fault at an LF names the line that LF ends.
            record.add(byte, line);
            if (byte == '\n') ++line;
          }
          break;
        case State::kQuoteInQuoted:
          if (byte == '"') {
            // One quote is kept for each doubled pair: "a""b" gives a"b.
            record.add(byte, line);
            state = State::kQuoted;
          } else if (byte == ',') {
            record.end_field();
            state = State::kFieldStart;
          } else if (byte == '\n') {
            ++line;
            record_ends = true;
          } else if (byte == '\r') {
            state = State::kAfterCr;
          } else {
            // Reading goes on as unquoted text, so in "ab"c,d the comma still separates the
            // columns after the fault.
            record.note(Fault::kTextAfterQuote, line,
                        "column " + std::to_string(record.column() + 1) + " has text after its closing quote");
            record.add(byte, line);
            state = State::kUnquoted;
          }
          break;
        case State::kAfterCr:
          break;  // handled above
      }
      // A break inside the switch leaves only the switch, so the flag carries the end of the
      // record out to this loop.
      if (record_ends) break;
    }
    // The line has ended.
    result.next_offset = in.offset();
    result.next_line = line;
    if (content) {
      record.finish(result, result.first_line);
      return result;
    }
  }
}

}  // namespace brenvik::csv
