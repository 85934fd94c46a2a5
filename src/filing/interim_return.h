#pragma once
// The interim return "TERCTTAX.001" and the summary work file "RCSumsT4E",
// both fixed-record files of the binary driver in the start directory: one
// transmitter record (915), then for each accepted payer its slip records
// (190) and its summary record (391); the work file holds each summary once
// more with the payer's identifier.
//
// The run is built in two steps so that a return the agency would refuse is
// never written:
//   1. BuildInterimReturn reads the transmitter, the operator, the tagged
//      payers and their recipients and builds every record in memory,
//      collecting every problem (a blank mandatory field, a negative amount,
//      a number wider than its field, a character XML cannot carry, a payer
//      that takes the operator's contact while no operator is current).
//      Any problem refuses the run with the list; nothing is written.
//   2. WriteInterimReturn removes the previous run's work files, creates the
//      two files readable by their owner only (the interim return holds
//      SINs) and writes the records. A cancel or a failure removes both
//      files again, so only a complete return is ever left.
// A payer is accepted when its tax year is the run's and its return type the
// transmitter's, and it has at least one recipient whose slip is printed.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filing/filing_progress.h"
#include "filing/filing_result.h"

namespace brenvik::filing {

inline constexpr std::size_t kInterimRecordLength = 432;
inline constexpr std::size_t kSummaryRecordLength = 532;
inline constexpr const char* kInterimReturnName = "TERCTTAX.001";
inline constexpr const char* kSlipWorkName = "RCSlipT4E";
inline constexpr const char* kSummaryWorkName = "RCSumsT4E";

struct InterimRequest {
  std::int32_t user = 0;    // the current operator; 0 when there is none
  std::string tax_year;     // "2015"
  // The return type the file-name window chose ("1" to "3"); empty takes the
  // transmitter record's.
  std::string return_type;
  // The payers to file, in this order; nullopt takes the operator's tags of
  // the internet filing job, in the order of the payers' summary names.
  std::optional<std::vector<std::int32_t>> payers;
  std::uint8_t language = 0;  // of the answers: 0 English, 1 French

  // The operator, tax year, tags and language as the program's globals give them.
  static InterimRequest from_globals();
};

struct InterimPayer {
  std::int32_t payer = 0;  // PYR:AUTOINC
  std::string name;        // PYR:SLIPNAME_01
  std::vector<std::uint8_t> slips;  // 432 bytes a slip
  std::array<std::uint8_t, kSummaryRecordLength> summary{};

  std::uint64_t slip_count() const { return slips.size() / kInterimRecordLength; }
};

struct InterimReturn {
  std::array<std::uint8_t, kInterimRecordLength> transmitter{};
  std::vector<InterimPayer> payers;
  // Tagged payers left out, each with why ("Payer ...: tax year 2014").
  std::vector<std::string> skipped;

  std::uint64_t slip_count() const;
};

FilingResult BuildInterimReturn(const InterimRequest& request, FilingProgress& progress, InterimReturn& out);
FilingResult WriteInterimReturn(const InterimReturn& built, FilingProgress& progress, std::uint8_t language = 0);

// Both steps. With no accepted payer the interim return holds the
// transmitter record alone and the answer is nothing_to_file.
FilingResult RevCanMakeFile(const InterimRequest& request, FilingProgress& progress,
                            InterimReturn* built = nullptr);

// Where the run's work files lie: the start directory.
std::string work_file_path(const std::string& name);

}  // namespace brenvik::filing
