#pragma once
// Pictures of the filing and import records' text fields: how a number is
// written into them (zero-filled digits, implied places, the remittance
// number's pattern, a plain amount).

#include <string_view>

namespace brenvik::dictionary {

namespace pictures {
inline constexpr std::string_view N01 = "@N01";
inline constexpr std::string_view N02 = "@N02";
inline constexpr std::string_view N03 = "@N03";
inline constexpr std::string_view N04 = "@N04";
inline constexpr std::string_view N06 = "@N06";
inline constexpr std::string_view N07 = "@N07";
inline constexpr std::string_view N09 = "@N09";
inline constexpr std::string_view N010 = "@N010";
inline constexpr std::string_view N09v2 = "@N09v2";
inline constexpr std::string_view N013v2 = "@N013v2";
inline constexpr std::string_view Remittance = "@p#########RP####p";
inline constexpr std::string_view Amount15 = "@n15.2";
}  // namespace pictures

}  // namespace brenvik::dictionary
