#pragma once
// RptEmployeeList: for each tagged payer, its employees with identifier,
// name and SIN, address, city and country, province and postal code; each
// payer on pages of its own, numbered from 1.

#include <cstdint>
#include <string>

#include "printing/reports/tagged_payer_report.h"

namespace brenvik::printing::reports {

class EmployeeListReport final : public TaggedPayerReport {
 public:
  explicit EmployeeListReport(std::uint8_t start_mode);

  std::string Name() const override { return "RptEmployeeList"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(ListingRun& run) override { OpenTagFiles(run); }
  void ProcessRecord(ListingRun& run) override;
  int GreenBarInterval() const override { return 2; }

 private:
  void BuildLayout();

  runtime::report::Layout layout_;
  std::string country_;
};

}  // namespace brenvik::printing::reports
