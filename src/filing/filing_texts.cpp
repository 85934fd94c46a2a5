/*
 * Picks one language's pattern and fills its numbered markers from the argument list in a single
 * pass.
 */
#include "filing/filing_texts.h"

namespace brenvik::filing {

std::string say(const Bilingual& text, std::uint8_t language, std::initializer_list<std::string_view> args) {
  const std::string_view pattern = language == 1 ? text.french : text.english;
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A marker without its argument vanishes, a % before anything but 1 to 9 is copied, and "%10"
    // reads as %1 followed by 0. Inserted arguments are not scanned again, so a % in a name stays.
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

}  // namespace brenvik::filing
