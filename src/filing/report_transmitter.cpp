/*
 * Takes a report's files into use and reads the transmitter's display fields into a plain struct,
 * so a report need not go back to the record.
 */
#include "filing/report_transmitter.h"

#include <cstdlib>

#include "dictionary/thread_dictionary.h"
#include "records/transmitter_record.h"

namespace brenvik::filing {

dictionary::DictionaryFile& ReportFiles::open(printing::ListingRun& run, dictionary::RecordType type,
                                              bool create_allowed) {
  dictionary::DictionaryFile& file = dictionary::thread_dictionary().file(type);
  uses_.push_back(std::make_unique<FileUse>(file));
  run.Open(file.File(), create_allowed);
  return file;
}

ReportTransmitter read_report_transmitter(printing::ListingRun& run, ReportFiles& files) {
  dictionary::DictionaryFile& tra = files.open(run, dictionary::RecordType::Transmitter, false);
  ReportTransmitter out;
  const dictionary::RecordView t = tra.Fields();
  // Any non-zero code returns the defaults (not found, not French, empty texts, number 0), so test
  // `found` before using the rest.
  if (records::FetchTransmitter(tra) != 0) return out;
  out.found = true;
  // A blank or non-numeric text reads as 0 and so counts as not French.
  out.french = std::atoi(t.text("LANGUAGEISFRENCH").c_str()) == 1;
  out.data_type = t.text("FEDDATATYPE");
  out.name = t.text("NAME01");
  out.number = t.integer("FEDMMNUMBER");
  return out;
}

}  // namespace brenvik::filing
