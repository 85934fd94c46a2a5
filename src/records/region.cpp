/*
 * Answers region questions from the thread's Lookup file. A successful fetch leaves its entry in
 * the shared record buffer and entry_in_buffer copies it out, so that copy must come before
 * another lookup.
 */
#include "records/region.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"

namespace brenvik::records {
namespace {

using dictionary::RecordType;

constexpr std::int64_t kCanadaEntry = 4;

CountryEntry entry_in_buffer() {
  const dictionary::RecordView l = dictionary::thread_dictionary().fields(RecordType::Lookup);
  return {l.text("ABBREVIATION"), l.integer("AUTOINC"), l.text("DESC")};
}

}  // namespace

bool FindLookupCode(std::int32_t topic, const std::string& code) {
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
  const dictionary::RecordView l = lookup.Fields();
  runtime::file_clear(lookup.File());
  l.set_integer("TOPIC", topic);
  const bool found = l.set_text("ABBREVIATION", code) && lookup.TryFetch(lookup.Key("KEY_CODE")) == 0;
  // The outcome is already in found, so a miss is an ordinary answer and leaves no error behind
  // for later code.
  runtime::current_thread_context().errors().clear_error();
  return found;
}

std::optional<CountryEntry> CountryOfProvince(const std::string& province) {
  if (province == "ZZ") return std::nullopt;
  using G = dictionary::ProgramGlobals;
  const bool canadian = FindLookupCode(G::kPdlProvinces, province);
  // This second lookup replaces the province in the buffer, leaving the country to be copied.
  if (!FindLookupCode(G::kPdlCountry, canadian ? "CAN" : "USA")) return std::nullopt;
  return entry_in_buffer();
}

CountryEntry CountryOfEntry(std::int64_t id) {
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(RecordType::Lookup);
  lookup.Fields().set_integer("AUTOINC", id);
  // An id of 0 means no entry and is not fetched; it gives Canada, as does an id with no record.
  const bool found = id != 0 && lookup.TryFetch(lookup.Key("KEYAUTOINC")) == 0;
  runtime::current_thread_context().errors().clear_error();
  if (found) return entry_in_buffer();
  return {"CAN", kCanadaEntry, ""};
}

}  // namespace brenvik::records
