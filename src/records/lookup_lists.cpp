/*
 * Reads one topic's descriptions through a FileDropDown on the Lookup table, ordered by KEY_CODE.
 */
#include "records/lookup_lists.h"

#include "dictionary/field_binding.h"
#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "framework/file_drop_down.h"
#include "runtime/record_field.h"

namespace brenvik::records {

std::vector<std::string> FillFromLookupTopic(std::int32_t topic) {
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(dictionary::RecordType::Lookup);
  dictionary::globals().lookup_topic = topic;
  const dictionary::RecordView f = lookup.Fields();
  framework::FileDropDown list(lookup, lookup.Key("KEY_CODE"), dictionary::bind_field(f, "DESC"),
                               dictionary::bind_field(f, "ABBREVIATION"));
  std::vector<std::uint8_t> value(4);
  // The range limit is given as bytes beside TOPIC's address, so the topic is stored as a
  // four-byte long first.
  runtime::store_long(value, 0, topic);
  list.SetRange(f.address("TOPIC"), value);
  return list.Fill();
}

}  // namespace brenvik::records
