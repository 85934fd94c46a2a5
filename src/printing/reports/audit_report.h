#pragma once
// RptAuditT4E: for each tagged payer, its recipients marked for printing
// with six box amounts and the payer's column totals (mode D, "Details"),
// then a summary page of the payer's slips (mode S, "Totals"): name and
// address, business number, contact, counts, the summary lines, the
// remittances and the balance or refund due.

#include <cstdint>
#include <string>

#include "printing/reports/audit_figures.h"
#include "printing/reports/tagged_payer_report.h"

namespace brenvik::printing::reports {

class AuditReport final : public TaggedPayerReport {
 public:
  AuditReport();

  std::string Name() const override { return "RptAuditT4E"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(ListingRun& run) override;
  void ProcessRecord(ListingRun& run) override;
  int GreenBarInterval() const override { return 4; }

  // D: the recipients and their totals; S: the summary.
  enum class Mode : char { details = 'D', summary = 'S' };
  Mode CurrentMode() const { return mode_; }
  static std::string TitleOf(Mode mode, bool french);

 private:
  void BuildLayout();
  void BuildSummary();
  void SetMode(Mode mode);
  void TakeOperatorContact();
  void TakePayerContact();

  runtime::report::Layout layout_;
  Mode mode_ = Mode::details;
  std::string title_;
  AuditFigures figures_;
  BalanceTexts balance_;
  AddressBlock address_;
  // The operator's contact, found when the report starts.
  std::string operator_contact_;
  runtime::Decimal operator_phone_;
  // The contact the summary shows.
  std::string contact_name_;
  runtime::Decimal contact_phone_;
  runtime::Decimal contact_extension_;
};

}  // namespace brenvik::printing::reports
