#pragma once
// The date of a listing report's heading: "5 Mar 2015", "15 Août 2015".
// TodayAsText (listing_frame.h) reads the current clock (platform/clock.h,
// which a test replaces) and G:Language.
//
// The month abbreviations are the slots of a 48-character table, four
// characters a month, trailing blanks removed; texts are Windows-1252. The
// longest result is 12 characters ("15 Août 2015"): a heading that shows
// the date must leave room for all of them.

#include <chrono>
#include <cstddef>
#include <string>

namespace brenvik::printing {

inline constexpr std::size_t kDateTextMaxLength = 12;

// The date's text; a month outside 1 to 12 gives an empty abbreviation.
std::string DateAsText(int year, int month, int day, bool french);

// The local date of `when`, as text.
std::string DateAsText(std::chrono::system_clock::time_point when, bool french);

}  // namespace brenvik::printing
