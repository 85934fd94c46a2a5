#pragma once
// The XML return: the interim return "TERCTTAX.001" read record by record
// and turned into a Submission with one T619 block and, for each payer, a
// Return holding its T4E slips and summary. Lines are Windows-1252 text
// written through the text driver (CR LF ends each), under the name
// G:XMLFileName.
//
// The file is left only when it is complete: it is created afresh readable
// by its owner only, and a cancel, a failed line or a record the return
// cannot carry (a blank mandatory value) removes it again, so no return
// lacking end tags is ever left behind.
//
// No line is ever cut: a value is written whole however long escaping makes
// it (the line records are many times the longest line the element tree can
// give once its widest value is escaped), and a value holding a character
// XML cannot carry stops the conversion.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "filing/filing_progress.h"
#include "filing/filing_result.h"
#include "filing/record_slots.h"
#include "filing/xml_elements.h"

namespace brenvik::filing {

// Where converted lines go: the XML return's file, or memory in tests.
class XmlLineSink {
 public:
  virtual ~XmlLineSink() = default;
  // false when the line could not be written.
  virtual bool Line(std::string_view line) = 0;
};

// The element tree over the records of the interim return.
class XmlReturnWriter {
 public:
  // `submission_reference`: the random number of the file name (8 digits).
  XmlReturnWriter(XmlLineSink& sink, std::string submission_reference, std::uint8_t language = 0);

  // One record of the interim return, by its record type (915, 190, 391;
  // others are ignored). False when a line failed or a mandatory value is
  // blank; problem() then says which.
  bool Record(ConstImage record);
  // Closes what is open and writes the Submission end tag.
  bool Finish();

  const std::string& problem() const { return problem_; }
  std::uint64_t lines() const { return lines_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  bool transmitter(ConstImage r);
  bool slip(ConstImage r);
  bool summary(ConstImage r);
  bool put(std::string_view line);
  bool open(int level, std::string_view name);
  bool close(int level, std::string_view name);
  bool leaf(int level, std::string_view name, std::string_view value, bool mandatory);
  bool leaves(int level, std::span<const xml::Leaf> table, ConstImage r);
  bool amount(int level, std::string_view name, std::string_view digits);
  bool phone(int level, std::string_view digits);
  // The record being converted, as messages name it.
  std::string where() const;

  XmlLineSink& sink_;
  std::string reference_;
  std::uint8_t language_;
  std::string report_type_ = " ";
  bool seen_transmitter_ = false;
  bool new_return_ = false;
  bool return_open_ = false;
  std::string problem_;
  std::string line_;  // the line being built, reused
  ConstImage current_;
  std::uint64_t lines_ = 0;
  std::uint64_t bytes_ = 0;
};

// The longest line the element tree can give.
std::size_t xml_line_record_length();

struct XmlRequest {
  std::string path;                  // G:XMLFileName
  std::string submission_reference;  // the file name's random number
  std::uint8_t language = 0;         // of the answers: 0 English, 1 French

  static XmlRequest from_globals(std::int32_t random_number);
  // The run's own return: the path and random number its file-name window gave.
  static XmlRequest for_run(std::string path, std::int32_t random_number);
};

struct XmlOutcome {
  FilingResult result;
  std::uint64_t slips = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;  // of the file, line ends included
};

// Reads the interim return named by G:RctDataFileName ("TERCTTAX.001" when
// empty) and writes the XML return at request.path.
XmlOutcome RevCanMakeT4EXML(const XmlRequest& request, FilingProgress& progress);

}  // namespace brenvik::filing
