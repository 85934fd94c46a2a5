#pragma once
// A variable as the windows show it: a record's field or a window local,
// read and written as a value. Forms and lists format it into a control's
// screen text through the control's picture and read it back (screen_text.h).
//
// A write that does not fit (more whole digits than the field holds, an
// integer outside its type, text that would lose more than blanks) answers
// false and leaves the variable as it was.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "runtime/decimal.h"

namespace brenvik::framework {

// Text is Windows-1252 bytes without trailing blanks.
using FieldValue = std::variant<std::string, runtime::Decimal, std::int64_t>;

class BoundField {
 public:
  virtual ~BoundField() = default;
  virtual FieldValue Get() const = 0;
  virtual bool Set(const FieldValue& value) = 0;
  // Whether the variable holds a number (shown through a number picture).
  virtual bool Numeric() const = 0;
  // The characters a text variable holds (0: a number, or no limit): an
  // entry takes no more than this, whatever its picture allows.
  virtual std::size_t TextLength() const { return 0; }
};

// A window local of the procedure, owned by the binding.
std::unique_ptr<BoundField> local_text(std::string& variable, std::size_t length);
std::unique_ptr<BoundField> local_number(runtime::Decimal& variable);

// The value as a number (text reads as a number when it is one, else 0) and
// as text (numbers in their plain decimal form).
runtime::Decimal value_number(const FieldValue& value);
std::string value_text(const FieldValue& value);

}  // namespace brenvik::framework
