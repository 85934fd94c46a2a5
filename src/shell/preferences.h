#pragma once
// Preferences (File > Preferences): the default province of new recipients,
// the green bar of the reports and the two preview options.
//
// The window edits copies of the globals. Close checks the province against
// the Lookup list of provinces and states (a blank or "ZZ" is refused by
// selecting the entry again), derives the default country from it (a state
// of the United States gives "USA", anything else Canada), and writes the
// seven settings of [Global] in Norve.ini; only when every write went
// through are the globals set. A settings file that cannot be written is
// told ("Choices Not Saved") and leaves every global as it was; the close
// box changes nothing.

#include "runtime/window_system.h"

namespace brenvik::shell {

namespace preferences_control {
inline constexpr int kProvincePrompt = 1;
inline constexpr int kProvince = 2;
inline constexpr int kProvinceButton = 3;
inline constexpr int kGreenBarText1 = 5;
inline constexpr int kGreenBarText2 = 6;
inline constexpr int kGreenBar = 7;
inline constexpr int kPreviewText1 = 9;
inline constexpr int kPreviewText2 = 10;
inline constexpr int kPreviewText3 = 11;
inline constexpr int kPreviewForms = 12;
inline constexpr int kPreviewReports = 13;
inline constexpr int kClose = 16;
}  // namespace preferences_control

void Preferences(runtime::WindowSystem& system);

}  // namespace brenvik::shell
