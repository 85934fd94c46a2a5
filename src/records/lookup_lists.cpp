#include "records/lookup_lists.h"

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/file_statements.h"

namespace brenvik::records {

std::vector<std::string> FillFromLookupTopic(std::int32_t topic) {
  std::vector<std::string> items;
  dictionary::DictionaryFile& lookup = dictionary::thread_dictionary().file(dictionary::RecordType::Lookup);
  if (lookup.Open() != 0) return items;
  dictionary::globals().lookup_topic = topic;
  const dictionary::RecordView f = lookup.Fields();
  runtime::file_clear(lookup.File(), runtime::kClearLowest);
  f.set_integer("TOPIC", topic);
  runtime::file_set_key_key(lookup.File(), lookup.Key("KEY_CODE"));
  while (lookup.TryNext() == 0 && f.integer("TOPIC") == topic) items.push_back(f.text("DESC"));
  lookup.Close();
  return items;
}

}  // namespace brenvik::records
