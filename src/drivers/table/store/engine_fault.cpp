/*
 * Builds the exception that carries an engine status: the constructor looks up the status name and
 * composes the full message once, so what() merely returns a stored pointer. Both raise functions
 * throw through that constructor.
 */
#include "drivers/table/store/engine_fault.h"

#include <utility>

namespace brenvik::table {

const char* engine_status_name(int s) noexcept {
  switch (s) {
    case status::kLiteralCountTooLarge: return "literal count too large";
    case status::kRepeatCountTooLarge: return "repeat count too large";
    case status::kDuplicateKey: return "duplicate key";
    case status::kEntryTooLong: return "entry too long";
    case status::kMissingLength: return "missing entry length";
    case status::kSerialExhausted: return "serial counter exhausted";
    case status::kPageClassMismatch: return "page size does not match its class";
    case status::kPageParseLength: return "page parse length";
    case status::kPageTooLarge: return "page too large";
    case status::kShortRead: return "short read";
    case status::kUnalignedRead: return "unaligned read";
    case status::kUnalignedWrite: return "unaligned write";
    // Statuses without a case land here too, so 1194 with no detail reads "engine status 1194
    // (engine fault)".
    default: return "engine fault";
  }
}

EngineFault::EngineFault(int s, std::string detail)
    : status_(s), detail_(std::make_shared<const std::string>(std::move(detail))) {
  std::string text = "engine status " + std::to_string(s) + " (" + engine_status_name(s) + ")";
  // Reads the stored copy because the parameter was moved from above; an empty detail adds no
  // trailing colon.
  if (!detail_->empty()) text += ": " + *detail_;
  text_ = std::make_shared<const std::string>(std::move(text));
}

void raise_engine_fault(int s) { throw EngineFault(s); }

void raise_engine_fault(int s, std::string detail) { throw EngineFault(s, std::move(detail)); }

}  // namespace brenvik::table
