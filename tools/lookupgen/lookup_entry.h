#pragma once
// One entry of the shipped Lookup tables as the sources give it: its fixed
// entry number, its topic, its code and its description in both languages,
// texts already in Windows-1252, with the place it was read from.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace brenvik::lookupgen {

enum class Language : std::uint8_t { english = 0, french = 1 };

inline constexpr std::size_t kCodeBytes = 4;   // LOO:ABBREVIATION
inline constexpr std::size_t kDescBytes = 35;  // LOO:DESC

struct LookupEntry {
  std::int32_t number = 0;  // LOO:AUTOINC
  std::int32_t topic = 0;   // LOO:TOPIC
  std::string code;         // LOO:ABBREVIATION
  std::array<std::string, 2> desc;  // LOO:DESC, by Language
  std::string where;        // "FILE:LINE"

  const std::string& description(Language language) const { return desc[static_cast<std::size_t>(language)]; }
};

// Bad source data; the message starts with the place ("FILE:LINE: ...").
class LookupDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace brenvik::lookupgen
