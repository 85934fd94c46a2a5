/*
 * Reaches the data files of the listing reports through the thread's dictionary. Records come back
 * in that dictionary's buffers, so a later read of the same file replaces what an earlier one left
 * there. Both reading functions clear the thread's error state when done, since finding no further
 * record is an ordinary outcome here.
 */
#include "printing/reports/report_files.h"

#include "dictionary/file_places.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::printing::reports {

using dictionary::RecordType;

void open_data_file(ListingRun& run, RecordType type, bool create_allowed) {
  dictionary::FileInstance& instance = dictionary::thread_dictionary().instance(type);
  instance.set_file_name(dictionary::file_place(type));
  run.Open(instance.control_block(), create_allowed);
}

runtime::FileControlBlock& data_file(RecordType type) {
  return dictionary::thread_dictionary().instance(type).control_block();
}

long for_each_employee(std::int32_t payer, std::string_view key_name, const std::function<void()>& each) {
  dictionary::DictionaryFile& employees = dictionary::thread_dictionary().file(RecordType::Employee);
  const dictionary::RecordView f = employees.Fields();
  runtime::FileControlBlock& fcb = data_file(RecordType::Employee);
  // Clearing to the lowest values and then setting the payer puts the start at that payer's first
  // employee; values left over in the other key fields could start the reading further on.
  runtime::file_clear(fcb, runtime::kClearLowest);
  f.set_integer("PAYERAUTOINC", payer);
  runtime::file_set_key_key(fcb, employees.Key(key_name));
  long read = 0;
  for (;;) {
    // A failed read is tested first, so the payer number is compared only on a record just read.
    if (employees.TryNext() != 0 || f.integer("PAYERAUTOINC") != payer) break;
    ++read;
    each();
  }
  // The end of the payer's employees is no error of the report.
  runtime::current_thread_context().errors().clear_error();
  return read;
}

std::string lookup_description(std::int64_t number) {
  if (number == 0) return {};
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
  const dictionary::RecordView f = lookup.Fields();
  runtime::FileControlBlock& fcb = data_file(RecordType::Lookup);
  runtime::file_clear(fcb);
  f.set_integer("AUTOINC", number);
  const bool found = lookup.TryFetch(lookup.Key("KEYAUTOINC")) == 0;
  runtime::current_thread_context().errors().clear_error();
  return found ? f.text("DESC") : std::string();
}

bool french() { return dictionary::globals().language.load() == 1; }

}  // namespace brenvik::printing::reports
