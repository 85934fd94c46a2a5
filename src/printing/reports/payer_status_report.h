#pragma once
// RptPayerStatus: every payer of the data directory on one line (identifier,
// name, contact, telephone, filing method and whether filing is done, the
// recipients on file and the slips, the data type), then the count of
// payers and the two totals. Ordered by name, or by identifier when the
// start mode asks for the second order.

#include <cstdint>
#include <string>

#include "printing/listing_frame.h"
#include "runtime/decimal.h"

namespace brenvik::printing::reports {

class PayerStatusReport final : public ListingReport {
 public:
  PayerStatusReport();
  // The layout's values read the report's own members.
  PayerStatusReport(const PayerStatusReport&) = delete;
  PayerStatusReport& operator=(const PayerStatusReport&) = delete;

  std::string Name() const override { return "RptPayerStatus"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(ListingRun& run) override;
  runtime::FileControlBlock& Primary() override;
  void SetUpView(runtime::report::View& view, bool second_order) override;
  void ProcessRecord(ListingRun& run) override;
  void FillHeading(ListingRun& run) override;
  bool HasClosingBand() const override { return true; }
  int GreenBarInterval() const override { return 4; }
  std::string PrimaryLabel() const override { return "Payer"; }

  static constexpr const char* kTitle = "Payer Status Report - T4E";

 private:
  void BuildLayout();

  runtime::report::Layout layout_;
  std::string today_;
  std::string time_;
  // The line being printed.
  std::string name_;
  std::string filing_;
  std::string done_;
  std::string data_type_;
  std::int64_t slips_ = 0;
  std::int64_t on_file_ = 0;
  // The closing band's figures.
  long payers_ = 0;
  runtime::Decimal on_file_total_;
  runtime::Decimal slips_total_;
};

}  // namespace brenvik::printing::reports
