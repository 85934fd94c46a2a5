#pragma once
// The printer, form and copy choice before a slip run: which copies of the
// slips to print, on which printer and from which paper tray. Every choice
// is kept in Norve.ini, in the section named after the form, and read back
// by the run.
//
// Form code 501, the T4E slips: section "T4E slips", keys "Govt", "Rcpt",
// "Payer", "Office", "Extra" (0 or 1 each), "FormType" (1 government form,
// 2 plain paper), "Printer" (the device name) and "PaperTray" (the tray
// code). Only plain paper exists for these slips, so the government copy is
// always cleared and cannot be ticked. The settings are written only on
// Continue, all eight, and only once at least one copy is ticked.

#include <cstdint>
#include <string>

#include "runtime/window_system.h"

namespace brenvik::printing {

inline constexpr std::int16_t kT4ESlipsForm = 501;
inline constexpr const char* kNorveIni = "Norve.ini";
inline constexpr const char* kT4ESlipsSection = "T4E slips";

// The name of a paper tray code as the dialog shows it ("Auto select" for
// 265; "Unknown", in French "INCONNU", for a code it does not know).
std::string PaperTrayName(std::int32_t code, bool french);

// Runs modally on the calling thread; answers 1 when the user chose
// Continue (the settings are then written), else 2 (nothing written). An
// unknown form code opens nothing and answers 2.
std::int32_t FnSelectPrinter(runtime::WindowSystem& system, std::int16_t form_code);

}  // namespace brenvik::printing
