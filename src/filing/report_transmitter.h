#pragma once
// What both filing reports take from the transmitter record (number 1):
// the language they print in and the fields they show.

#include <memory>
#include <string>
#include <vector>

#include "dictionary/record_types.h"
#include "filing/file_use.h"
#include "printing/listing_frame.h"

namespace brenvik::filing {

struct ReportTransmitter {
  bool found = false;
  bool french = false;  // TRA:LANGUAGEISFRENCH read as a number is 1
  std::string data_type;
  std::string name;
  std::int64_t number = 0;  // TRA:FEDMMNUMBER
};

// The files of a filing report: each taken through its file object first
// (which names the file and creates a missing work file), then handed to
// the run, which finds it open and leaves it so; the uses are given back
// when the report goes.
class ReportFiles {
 public:
  dictionary::DictionaryFile& open(printing::ListingRun& run, dictionary::RecordType type, bool create_allowed);

 private:
  std::vector<std::unique_ptr<FileUse>> uses_;
};

// Opens the Transmitter file for the run and reads record 1.
ReportTransmitter read_report_transmitter(printing::ListingRun& run, ReportFiles& files);

}  // namespace brenvik::filing
