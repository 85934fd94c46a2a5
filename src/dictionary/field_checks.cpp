/*
 * Checks one field of a record against the rule for its record type. The field number is compared
 * with the number of the field that has a rule, and any other field passes. A failure carries the
 * message number and the texts to show, and raising it is left to the caller.
 */
#include "dictionary/field_checks.h"

#include "framework/message_numbers.h"

namespace brenvik::dictionary {
namespace {

// Both limits are allowed: with 0 and 100, the value 100 passes and 101 fails with "0 .. 100".
std::optional<FieldCheckFailure> in_range(const RecordView& r, std::string_view name, std::int64_t low,
                                          std::int64_t high, std::string shown) {
  const std::int64_t v = r.integer(name);
  if (v >= low && v <= high) return std::nullopt;
  return FieldCheckFailure{framework::msg::kRangeError, std::move(shown),
                           std::to_string(low) + " .. " + std::to_string(high)};
}

}  // namespace

std::optional<FieldCheckFailure> check_field(RecordType type, const RecordView& r, int field_number) {
  switch (type) {
    case RecordType::Employee:
    case RecordType::Employee2014:
      if (field_number != r.number("T4E_07_REPAYMENTRATE")) return std::nullopt;
      return in_range(r, "T4E_07_REPAYMENTRATE", 0, 100,
                      type == RecordType::Employee ? "EMP:T4E_07_RepaymentRate" : "C140:T4E_07_RepaymentRate");
    case RecordType::Users:
      if (field_number != r.number("TAXOFFICE")) return std::nullopt;
      return in_range(r, "TAXOFFICE", 0, 99, "USR:TaxOffice");
    case RecordType::Transmitter: {
      if (field_number != r.number("TECHSEX")) return std::nullopt;
      const std::string sex = r.text("TECHSEX");
      // Only M or F passes, so an empty field fails too.
      if (sex == "M" || sex == "F") return std::nullopt;
      return FieldCheckFailure{framework::msg::kValueError, "TRA:TechSex", "'Male','Female'"};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace brenvik::dictionary
