/*
 * Stops at the first entry that repeats a number, or repeats a code or description within its
 * topic. Each entry is put into maps keyed by what must be unique; a failed insert finds the
 * earlier entry, whose place goes into the message.
 */
#include "lookupgen/lookup_checks.h"

#include <map>
#include <string>
#include <utility>

#include "platform/codepage.h"
#include "runtime/collating_sequence.h"

namespace brenvik::lookupgen {
namespace {

// As a no-case key weighs text: upper case through the collating sequence.
std::string folded(const std::string& ansi) {
  // Trailing blanks are cut after the case change, so "ab " and "AB" give the same key.
  const runtime::CollationImage image = runtime::access_collating_sequence();
  std::string out = ansi;
  for (char& c : out) c = static_cast<char>(runtime::to_upper(image, static_cast<std::uint8_t>(c)));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The entries hold Windows-1252 bytes, while messages are given in UTF-8.
std::string shown(const std::string& ansi) { return "\"" + platform::cp1252_to_utf8(ansi) + "\""; }

}  // namespace

void check_lookup_entries(const std::vector<LookupEntry>& entries) {
  // The maps point into `entries`, which stays unchanged for the whole call.
  std::map<std::int32_t, const LookupEntry*> numbers;
  std::map<std::pair<std::int32_t, std::string>, const LookupEntry*> codes;
  std::map<std::pair<std::int32_t, std::string>, const LookupEntry*> descs[2];
  static constexpr const char* kLanguageName[2] = {"English", "French"};
  for (const LookupEntry& e : entries) {
    if (auto [at, fresh] = numbers.emplace(e.number, &e); !fresh)
      throw LookupDataError(e.where + ": entry number " + std::to_string(e.number) + " is already given at " +
                            at->second->where);
    // The topic is part of the key, so two topics may share a code.
    if (auto [at, fresh] = codes.emplace(std::pair{e.topic, folded(e.code)}, &e); !fresh)
      throw LookupDataError(e.where + ": code " + shown(e.code) + " is already given in topic " +
                            std::to_string(e.topic) + " at " + at->second->where);
    // Each language has its own map, so an English and a French description may be alike.
    for (int language = 0; language < 2; ++language) {
      const std::string& d = e.desc[static_cast<std::size_t>(language)];
      if (auto [at, fresh] = descs[language].emplace(std::pair{e.topic, folded(d)}, &e); !fresh)
        throw LookupDataError(e.where + ": " + kLanguageName[language] + " description " + shown(d) +
                              " is already given in topic " + std::to_string(e.topic) + " at " + at->second->where);
    }
  }
}

}  // namespace brenvik::lookupgen
