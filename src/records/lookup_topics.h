#pragma once
// The Lookup topics the forms fill their lists and check their codes from
// (the shipped Lookup tables hold them under these numbers).

#include <cstdint>

namespace brenvik::records {

inline constexpr std::int32_t kTopicCountries = 1;
inline constexpr std::int32_t kTopicProvState = 4;
inline constexpr std::int32_t kTopicLanguages = 7;
inline constexpr std::int32_t kTopicSummaryTypes = 9;
inline constexpr std::int32_t kTopicFilingMethods = 10;
inline constexpr std::int32_t kTopicDataTypes = 14;
inline constexpr std::int32_t kTopicFedTransmitterTypes = 15;
inline constexpr std::int32_t kTopicQueTransmitterTypes = 16;
inline constexpr std::int32_t kTopicSlipSources = 17;

}  // namespace brenvik::records
