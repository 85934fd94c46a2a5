#pragma once
// The recipient copy, two to a page: each recipient's slip twice on one
// letter page over T4ESlipForm23, with the notes in the recipient's language
// below. One object per run; its layout is handed to the report engine.
//
// A page holds one recipient and ends as soon as its second slip is printed,
// so the notes at its foot are always those of that page's recipient, and the
// second slip is never pushed onto a page of its own.

#include "printing/slips/slip_content.h"
#include "runtime/report/layout.h"
#include "runtime/report/report_engine.h"

namespace brenvik::printing::slips {

class TwoUpSlips {
 public:
  TwoUpSlips();
  TwoUpSlips(const TwoUpSlips&) = delete;
  TwoUpSlips& operator=(const TwoUpSlips&) = delete;

  runtime::report::Layout& ReportLayout() { return layout_; }

  // Prints the recipient's two slips and ends their page.
  void Print(runtime::report::ReportEngine& engine, const SlipContent& slip);

 private:
  SlipContent slip_;
  runtime::report::Layout layout_;
};

}  // namespace brenvik::printing::slips
