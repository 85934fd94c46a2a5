#pragma once
// The region rules the payer and recipient forms share, over the thread's
// Lookup file: a code's entry in a topic, the country a province implies and
// the country code of a stored country entry.

#include <cstdint>
#include <optional>
#include <string>

namespace brenvik::records {

struct CountryEntry {
  std::string code;  // LOO:ABBREVIATION, "CAN"
  std::int64_t id = 0;  // LOO:AUTOINC
  std::string description;
};

// The entry of `code` in `topic`, left in the Lookup buffer; false when none.
bool FindLookupCode(std::int32_t topic, const std::string& code);

// A Canadian province implies Canada, any other code but "ZZ" the United
// States; nullopt for "ZZ" (the operator chooses the country) or when the
// country's entry is missing.
std::optional<CountryEntry> CountryOfProvince(const std::string& province);

// The country entry `id` names; Canada (entry 4) when it names none.
CountryEntry CountryOfEntry(std::int64_t id);

}  // namespace brenvik::records
