#include "filing/report_transmitter.h"

#include <cstdlib>

#include "dictionary/thread_dictionary.h"

namespace brenvik::filing {

ReportTransmitter read_report_transmitter(printing::ListingRun& run) {
  dictionary::DictionaryFile& tra = dictionary::thread_dictionary().file(dictionary::RecordType::Transmitter);
  run.Open(tra.File(), false);
  ReportTransmitter out;
  const dictionary::RecordView t = tra.Fields();
  t.set_integer("AUTOINC", 1);
  if (tra.TryFetch(tra.Key("KEYAUTOINC")) != 0) return out;
  out.found = true;
  out.french = std::atoi(t.text("LANGUAGEISFRENCH").c_str()) == 1;
  out.data_type = t.text("FEDDATATYPE");
  out.name = t.text("NAME01");
  out.number = t.integer("FEDMMNUMBER");
  return out;
}

}  // namespace brenvik::filing
