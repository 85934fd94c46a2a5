#pragma once
// RptRecon: for each tagged payer, its recipients marked for printing with
// up to six chosen box amounts side by side, and the payer's total of each
// column. A recipient whose chosen amounts are all zero is not listed; a
// payer with none listed prints nothing.

#include <array>
#include <cstdint>
#include <string>

#include "printing/reports/recon_items.h"
#include "printing/reports/tagged_payer_report.h"
#include "runtime/decimal.h"

namespace brenvik::printing::reports {

class ReconReport final : public TaggedPayerReport {
 public:
  // The columns as chosen (read_recon_choice()).
  ReconReport(std::uint8_t start_mode, const ReconChoice& choice);

  std::string Name() const override { return "RptRecon"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(ListingRun& run) override { OpenTagFiles(run); }
  void ProcessRecord(ListingRun& run) override;
  int GreenBarInterval() const override { return 4; }

  static std::string Title() { return std::string("Reconciliation List") + " - " + "T4E"; }

 private:
  void BuildLayout();

  runtime::report::Layout layout_;
  ReconChoice choice_;
  std::array<runtime::Decimal, kReconColumns> amounts_{};
  std::array<runtime::Decimal, kReconColumns> totals_{};
};

}  // namespace brenvik::printing::reports
