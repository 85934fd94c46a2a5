#pragma once
// The two reports a filing run ends with, both listing reports over the
// summary work file in file order, printed directly (no preview), in the
// transmitter's language (not the interface's):
//   RevCanRptInternal     a line per payer filed (identifier, name, slips and
//                         the amounts of boxes 14, 15, 17, 20, 21 and 22),
//                         every fourth line on the green bar, and the totals;
//   RevCanRptTransmittal  one page naming the XML return, where it lies and
//                         the transmitter, with how to upload it; printed once
//                         the file was read to its end after at least one
//                         record.

#include <array>
#include <cstdint>
#include <string>

#include "filing/report_transmitter.h"
#include "printing/listing_frame.h"
#include "runtime/decimal.h"
#include "runtime/window_system.h"

namespace brenvik::filing {

class InternalReport final : public printing::ListingReport {
 public:
  // `return_name`: the return the report is about ("" for G:XMLFILENAMESHORT).
  explicit InternalReport(std::string return_name = {});
  // The layout's values read this report's members.
  InternalReport(const InternalReport&) = delete;
  InternalReport& operator=(const InternalReport&) = delete;
  std::string Name() const override { return "RevCanRptInternal"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(printing::ListingRun& run) override;
  runtime::FileControlBlock& Primary() override;
  void SetUpView(runtime::report::View& view, bool second_order) override;
  void ProcessRecord(printing::ListingRun& run) override;
  void FillHeading(printing::ListingRun& run) override;
  bool HasClosingBand() const override { return true; }
  bool Previews() const override { return false; }
  std::string DisplayTextsFile() const override { return "VEZEZUDA.INI"; }
  int GreenBarInterval() const override { return 4; }
  std::string PrimaryLabel() const override { return "RctSumsT4E"; }

  bool french() const { return french_; }

 private:
  runtime::report::Layout layout_;
  ReportFiles files_;
  std::string return_name_;
  bool french_ = false;
  std::string data_type_;  // "1" to "3", the transmitter's
  std::string date_;
  std::string time_;
  // The line being printed and the totals so far.
  std::string identifier_;
  std::string name_;
  std::int64_t slips_ = 0;
  std::array<runtime::Decimal, 6> amounts_{};
  std::int64_t summaries_ = 0;
  std::int64_t slip_total_ = 0;
  std::array<runtime::Decimal, 6> totals_{};
};

class TransmittalReport final : public printing::ListingReport {
 public:
  explicit TransmittalReport(std::string return_name = {});
  TransmittalReport(const TransmittalReport&) = delete;
  TransmittalReport& operator=(const TransmittalReport&) = delete;
  std::string Name() const override { return "RevCanRptTransmittal"; }
  runtime::report::Layout& ReportLayout() override { return layout_; }
  void OpenFiles(printing::ListingRun& run) override;
  runtime::FileControlBlock& Primary() override;
  void SetUpView(runtime::report::View& view, bool second_order) override;
  void ProcessRecord(printing::ListingRun& run) override;
  void FillHeading(printing::ListingRun& run) override;
  bool Previews() const override { return false; }
  std::string DisplayTextsFile() const override { return "VEZEZUDA.INI"; }
  std::string PrimaryLabel() const override { return "RctSumsT4E"; }
  // The page prints once the file was read to its end, and only after a record.
  bool HasClosingBand() const override { return records_seen_; }

  bool french() const { return french_; }

 private:
  runtime::report::Layout layout_;
  ReportFiles files_;
  std::string return_name_;
  bool french_ = false;
  bool records_seen_ = false;
  std::string data_dir_;
  std::string transmitter_number_;
  std::string transmitter_name_;
};

// Each runs its report through the listing frame on the calling thread;
// answers the frame's response (1 printed, 2 not).
// `return_name`: the run's return as the reports name it (G:XMLFILENAMESHORT
// when none is given).
std::uint8_t RevCanRptInternal(runtime::WindowSystem& system, const std::string& return_name = {});
std::uint8_t RevCanRptTransmittal(runtime::WindowSystem& system, const std::string& return_name = {});

}  // namespace brenvik::filing
