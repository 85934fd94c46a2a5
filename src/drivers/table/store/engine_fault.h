#pragma once
// The table engine's single way to fail: every structural or format check that
// does not hold throws an EngineFault carrying an engine status number. The
// driver entry catches it, records the status and answers the operation with
// "File System Error"; nothing below the entry handles it.

#include <exception>
#include <memory>
#include <string>

#include "drivers/table/store/engine_status.h"

namespace brenvik::table {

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
