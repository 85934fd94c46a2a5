#pragma once
// What both filing reports take from the transmitter record (number 1):
// the language they print in and the fields they show.

#include <string>

#include "printing/listing_frame.h"

namespace brenvik::filing {

struct ReportTransmitter {
  bool found = false;
  bool french = false;  // TRA:LANGUAGEISFRENCH read as a number is 1
  std::string data_type;
  std::string name;
  std::int64_t number = 0;  // TRA:FEDMMNUMBER
};

// Opens the Transmitter file for the run and reads record 1.
ReportTransmitter read_report_transmitter(printing::ListingRun& run);

}  // namespace brenvik::filing
