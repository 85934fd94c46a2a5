#pragma once
// The checks of single fields: which fields of which record types have one,
// the rule, and the message a failing check raises with the text it shows
// for the field.

#include <optional>
#include <string>

#include "dictionary/record_types.h"
#include "dictionary/record_view.h"

namespace brenvik::dictionary {

struct FieldCheckFailure {
  int message = 0;     // 17 Value Error, 18 Range Error
  std::string field;   // %Field
  std::string values;  // %Message
};

// nullopt when the field is valid or has no check.
std::optional<FieldCheckFailure> check_field(RecordType type, const RecordView& record, int field_number);

}  // namespace brenvik::dictionary
