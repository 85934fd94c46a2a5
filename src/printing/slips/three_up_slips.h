#pragma once
// The government, payer, office and extra copies, three to a page over
// T4ESlipForm4. Each payer's slips start on a new page: the page of the
// payer before is completed with blank slips (the stamp still shows on
// them, as on the slip before). No blank slip follows the last record.
// One object per copy printed.

#include <cstdint>

#include "printing/slips/slip_content.h"
#include "runtime/report/layout.h"
#include "runtime/report/report_engine.h"

namespace brenvik::printing::slips {

class ThreeUpSlips {
 public:
  ThreeUpSlips();
  ThreeUpSlips(const ThreeUpSlips&) = delete;
  ThreeUpSlips& operator=(const ThreeUpSlips&) = delete;

  runtime::report::Layout& ReportLayout() { return layout_; }

  // Prints the slip of a recipient of `payer` (its ONE:PAYERAUTOINC).
  void Print(runtime::report::ReportEngine& engine, std::int64_t payer, const SlipContent& slip);

  long BlankSlipsPrinted() const { return blanks_; }

 private:
  SlipContent slip_;
  runtime::report::Layout layout_;
  std::int64_t last_payer_ = 0;
  long since_payer_change_ = 0;
  long blanks_ = 0;
};

}  // namespace brenvik::printing::slips
