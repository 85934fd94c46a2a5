#pragma once
// The reconciliation items: Lookup topic 27 entries 500 to 513, each one box
// of the recipient record with a two-line column title, and the six columns
// the operator chose, kept in Norve.ini under "T4E Reconciliation".

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace brenvik::printing::reports {

inline constexpr std::int32_t kReconTopic = 27;
inline constexpr std::size_t kReconColumns = 6;
inline constexpr const char* kReconSection = "T4E Reconciliation";

struct ReconItem {
  std::int32_t number;  // the Lookup entry
  int box;
  std::string_view field;  // the Employee field
  std::string_view title_1;
  std::string_view title_2;
};

// The item of that number; nullopt for any other number (0 included).
std::optional<ReconItem> find_recon_item(std::int64_t number);

using ReconChoice = std::array<std::int32_t, kReconColumns>;

// "Col_1" to "Col_6" (0 when missing or no number).
ReconChoice read_recon_choice();
// Writes the six keys; false (and why in `error`) when the settings file
// cannot be written.
bool write_recon_choice(const ReconChoice& choice, std::error_code& error);

}  // namespace brenvik::printing::reports
