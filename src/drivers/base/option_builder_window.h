#pragma once
// The driver-string builder machinery the flat-file drivers' builder windows
// share: one row a switch of an option list (an entry for a number or a
// text, a check box for a boolean, a drop list of Default, OFF and ON for a
// three-way switch), the driver string parsed into the list's variables
// before the window opens and built from them on OK. A part of the string the
// list does not know (from its first unknown switch on) is kept as it stands.

#include <string>
#include <string_view>
#include <vector>

#include "drivers/base/driver_string.h"
#include "drivers/base/option_list.h"
#include "runtime/window_system.h"

namespace brenvik::drivers {

struct BuilderRow {
  std::string caption;  // with its "&" mnemonic
  std::string option;   // the switch's name in the list
  bool three_way = false;  // a CSTRING option that holds "", "OFF" or "ON"
};

// Control numbers: row i has its label at 2i+1 and its control at 2i+2.
inline constexpr int kBuilderOk = 100, kBuilderCancel = 101;

// From the first unknown switch of a parse on, as it stands; empty when the
// parse knew every switch.
std::string unedited_tail(const DriverStringReport& report, std::string_view driver_string, char separator);

// 1 for OK (the string then holds the list's switches, and the kept tail),
// 0 for Cancel (the string as it was).
int run_option_builder(runtime::WindowSystem& system, const std::string& title, OptionList& list,
                       const std::vector<BuilderRow>& rows, std::string& driver_string);

}  // namespace brenvik::drivers
