#pragma once
// The label runs' settings, section "Labels" of Norve.ini:
//
//   FormType             label type (1 Avery 05261, 2 Avery 05260), default 1
//   PayerT4E, PayerAll   payer labels: one per T4E slip / per recipient on file
//   PayerQty             payer labels: extras for each payer
//   RcptT4E, RcptAll     recipient labels: recipients with T4E slips / all
//   SkipQty              positions of the first sheet already used (both runs)
//   Printer, PaperTray   the printer's device name and its tray code
//   LaserXpos, LaserYpos the print offsets in thousandths of an inch
//
// Missing or unreadable keys take their defaults.

#include <cstdint>
#include <string>
#include <system_error>

namespace brenvik::printing::labels {

inline constexpr const char* kLabelsSection = "Labels";

inline constexpr std::int16_t kPayerLabelsJob = 17;
inline constexpr std::int16_t kRecipientLabelsJob = 504;

// What a label run reads before it prints.
struct LabelChoice {
  bool t4e = false;     // PayerT4E or RcptT4E
  bool on_file = false; // PayerAll or RcptAll
  int extras = 0;       // PayerQty; always 0 for recipient labels
  int skip = 0;         // SkipQty
  int form_type = 1;
};

// The job's choice (payer keys for job 17, recipient keys otherwise).
LabelChoice ReadLabelChoice(std::int16_t job);

std::int64_t LabelNumber(const char* key, std::int64_t default_value);
std::string LabelText(const char* key, const std::string& default_value);
// False, with the reason, when the entry could not be written.
bool PutLabelSetting(const char* key, const std::string& value, std::error_code& error);
bool PutLabelSetting(const char* key, std::int64_t value, std::error_code& error);

}  // namespace brenvik::printing::labels
