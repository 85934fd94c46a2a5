#pragma once
// The jobs that ask for a selection, by code, with the name a tag list shows
// in its title. Codes up to 500 select payers (their tags are the selection);
// codes above 500 select recipients (read as a print sequence).

#include <cstdint>
#include <optional>
#include <string_view>

namespace brenvik::records {

namespace job {
inline constexpr std::int16_t kTransferData = 1;
inline constexpr std::int16_t kAuditReport = 2;
inline constexpr std::int16_t kRecipientList = 3;
inline constexpr std::int16_t kReconciliation = 4;
inline constexpr std::int16_t kInternetFile = 7;
inline constexpr std::int16_t kPayerLabels = 17;
inline constexpr std::int16_t kT4ESlips = 501;
inline constexpr std::int16_t kRecipientLabels = 504;
}  // namespace job

struct JobCode {
  std::int16_t code;
  std::string_view english;  // Windows-1252
  std::string_view french;
};

// nullopt for a code no job uses.
std::optional<JobCode> find_job(std::int16_t code);
// The job's name in the language (0 English, 1 French); empty for an unknown code.
std::string_view job_name(std::int16_t code, std::uint8_t language);
constexpr bool is_recipient_job(std::int16_t code) { return code > 500; }

}  // namespace brenvik::records
