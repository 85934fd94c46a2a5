#pragma once
// The table engine's single way to fail: every structural or format check that
// does not hold throws an EngineFault carrying an engine status number. The
// driver entry catches it, records the status and answers the operation with
// "File System Error"; nothing below the entry handles it.

#include <exception>
#include <memory>
#include <string>

namespace brenvik::table {

// Engine statuses raised by the file-format layer. The numbers are what a user
// or a support log sees, so they never change.
namespace status {
inline constexpr int kLiteralCountTooLarge = 522;  // run-length literal segment runs past the body
inline constexpr int kRepeatCountTooLarge = 530;   // run-length repeat runs past the body
inline constexpr int kDuplicateKey = 706;          // equal keys, or keys out of ascending order
inline constexpr int kEntryTooLong = 824;          // entry above the largest total length
inline constexpr int kMissingLength = 985;         // first entry of a page without its lengths
inline constexpr int kSerialExhausted = 1173;      // serial counter would reach 0xFE000000
inline constexpr int kPageClassMismatch = 1477;    // page image size differs from its class
inline constexpr int kPageParseLength = 1602;      // page bytes do not parse to their lengths
inline constexpr int kPageTooLarge = 1678;         // page image above 59 blocks
inline constexpr int kShortRead = 2172;            // fewer bytes than a whole image
inline constexpr int kUnalignedRead = 2272;        // read not in whole 64-byte units
inline constexpr int kUnalignedWrite = 2286;       // write not in whole 64-byte units
}  // namespace status

// A short English name of a status ("page parse length"); "engine fault" for
// numbers this layer does not know.
const char* engine_status_name(int status) noexcept;

class EngineFault : public std::exception {
 public:
  // `detail` says what exactly was wrong (for logs and tests); it never changes
  // the status.
  explicit EngineFault(int status, std::string detail = {});

  int status() const noexcept { return status_; }
  const std::string& detail() const noexcept { return *detail_; }
  // "engine status 1602 (page parse length): <detail>"
  const char* what() const noexcept override { return text_->c_str(); }

 private:
  int status_;
  // Shared so that copying the exception never allocates (and never throws).
  std::shared_ptr<const std::string> detail_;
  std::shared_ptr<const std::string> text_;
};

[[noreturn]] void raise_engine_fault(int status);
[[noreturn]] void raise_engine_fault(int status, std::string detail);

}  // namespace brenvik::table
