#pragma once
// The base of the listing reports that work through the payers the operator
// tagged for a job (employee list, reconciliation, audit): the tag file read
// in payer-name order, each tag joined to its payer, only the operator's
// tags of the job; the payer's heading, tax year and data type for its pages.
//
// A tag whose payer is gone is skipped (and counted by the view): its
// employees are never printed under another payer's heading.

#include <cstdint>
#include <string>

#include "printing/listing_frame.h"
#include "printing/reports/layout_parts.h"
#include "printing/reports/payer_texts.h"

namespace brenvik::printing::reports {

class TaggedPayerReport : public ListingReport {
 public:
  // `start_mode` 1 lists a payer's employees by name, any other by identifier.
  TaggedPayerReport(std::int16_t job, std::uint8_t start_mode) : job_(job), start_mode_(start_mode) {}
  // The layout's values read the report's own members.
  TaggedPayerReport(const TaggedPayerReport&) = delete;
  TaggedPayerReport& operator=(const TaggedPayerReport&) = delete;

  runtime::FileControlBlock& Primary() override;
  void SetUpView(runtime::report::View& view, bool second_order) override;
  void FillHeading(ListingRun& run) override;
  bool ProgressCountsRecords() const override { return true; }
  std::string PrimaryLabel() const override { return "TagFile_"; }

  std::int16_t Job() const { return job_; }

 protected:
  // Opens Employee, Payer and TagFile_ (created when missing) and Lookup.
  void OpenTagFiles(ListingRun& run);
  // The tagged payer's number.
  std::int32_t TaggedPayer() const;
  // The Employee key of the start mode: "KEYNAME" or "KEYUSER".
  const char* EmployeeKey() const { return start_mode_ == 1 ? "KEYNAME" : "KEYUSER"; }
  // The heading texts of the payer in the Payer buffer.
  void TakeHeadings();
  // The page header these reports start from: the run's date and time at the
  // left (captions at `caption_x`, `caption_width` wide; the date through
  // `date_picture`), the payer's heading centred above the title.
  report::Band StartPageHeader(int caption_x, int caption_width, const std::string& time_caption,
                               const std::string& date_picture = {});

  PayerHeadings headings_;
  std::string today_;
  std::string time_;

 private:
  std::int16_t job_;
  std::uint8_t start_mode_;
};

}  // namespace brenvik::printing::reports
