/*
 * Builds a date's text from day, month abbreviation and year. TodayAsText takes the clock and the
 * language and passes them to the time-point overload, which breaks the time into local parts for
 * the overload that joins the words.
 */
#include "printing/today_text.h"

#include <ctime>
#include <string_view>

#include "dictionary/program_globals.h"
#include "platform/clock.h"
#include "printing/listing_frame.h"

namespace brenvik::printing {
namespace {

// Twelve four-character slots (Windows-1252: \xE9 is e acute, \xFB u circumflex).
constexpr std::string_view kEnglishMonths = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
constexpr std::string_view kFrenchMonths = "Jan F\xE9v MarsAvr Mai JuinJul Ao\xFBtSep Oct Nov D\xE9" "c ";
// A slot one character short or long would shift all the months after it.
static_assert(kEnglishMonths.size() == 48 && kFrenchMonths.size() == 48);

std::string abbreviation(int month, bool french) {
  // Month 0 would otherwise wrap to a huge offset, and substr would throw.
  if (month < 1 || month > 12) return {};
  // French month 8 starts at 7 * 4 = 28 and fills its slot; English month 5 starts at 16, and its
  // trailing blank is then cut.
  std::string_view slot = (french ? kFrenchMonths : kEnglishMonths).substr(static_cast<std::size_t>(month - 1) * 4, 4);
  while (!slot.empty() && slot.back() == ' ') slot.remove_suffix(1);
  return std::string(slot);
}

}  // namespace

std::string DateAsText(int year, int month, int day, bool french) {
  return std::to_string(day) + " " + abbreviation(month, french) + " " + std::to_string(year);
}

std::string DateAsText(std::chrono::system_clock::time_point when, bool french) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  // A time that cannot be expressed as a local date gives an empty text.
  if (localtime_r(&t, &local) == nullptr) return {};
  // tm counts years from 1900 and months from 0: 115 and 7 become 2015 and 8.
  return DateAsText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, french);
}

std::string TodayAsText() {
  return DateAsText(platform::current_clock().wall_now(), dictionary::globals().language.load() == 1);
}

}  // namespace brenvik::printing
