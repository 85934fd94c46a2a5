#pragma once
// The slips' view over the operator's print sequence: PrintOne45 in
// print-sequence order, the operator's entries of the slip job, each joined
// to its recipient (by payer, name and number) and to its payer. An entry
// whose recipient or payer is gone is skipped (and counted by the view), so
// no slip ever prints with another record's data.
//
// On the thread's dictionary; the files must be open.

#include <cstdint>
#include <string>
#include <vector>

#include "printing/slips/slip_content.h"
#include "runtime/report/view.h"

namespace brenvik::printing::slips {

inline constexpr std::int16_t kSlipJob = 501;

// Order, range and joins; the filter names "TagNumber", which the caller binds
// (the form frame does) unless `bind_names` asks this to bind it and G:User.
void SetUpSlipView(runtime::report::View& view, bool bind_names);

// The Lookup entry's description ("" when there is none), through the
// thread's Lookup file.
std::string CountryDescription(std::int64_t entry);

// The slip of the record the view just read (its Payer and Employee buffers).
SlipContent SlipOfCurrentRecord();

// A slip that cannot print as it stands: whose, and which boxes.
struct UnprintableSlip {
  std::string recipient;
  std::vector<std::string> boxes;
};

// Reads the operator's print sequence of the slip job and answers the slips
// whose values do not fit their boxes; `skipped` (when given) counts the
// entries whose recipient or payer is gone. Opens and closes its files.
std::vector<UnprintableSlip> UnprintableSlips(long* skipped = nullptr);

// "name (box 22, box 30)" lines for a message, "|" between them, at most `shown`
// of them and a last line saying how many more.
std::string UnprintableSlipsText(const std::vector<UnprintableSlip>& slips, bool french = false,
                                 std::size_t shown = 10);

}  // namespace brenvik::printing::slips
