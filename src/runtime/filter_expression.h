#pragma once
// The runtime's evaluator of filter expressions over a record, as a filtered
// BUILD uses it. An expression is bound to the record once (each name must be
// a variable lying inside the record buffer) and then tested per record.
//
// Accepted:
//   names of variables (looked up by the caller's binding; ASCII case is the
//   binding's business), numbers ("12", "-3.25", ".5"), texts in single
//   quotes ('' inside stands for one quote), the comparisons = <> < > <= >=,
//   AND, OR, NOT (any case), and parentheses. A value standing alone is true
//   when it is not zero (a number) or not blank (a text).
// Texts compare byte by byte with trailing blanks ignored; when either side
// is a number both are compared as numbers (a text that is no number counts
// as 0). Anything else is refused with its position.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "runtime/field_description.h"

namespace brenvik::runtime {

// The error a BUILD answers for an expression that is refused.
inline constexpr int kInvalidFilterExpression = 800;

// Where a variable lies in the record and how its bytes read.
struct RecordVariable {
  TypeCode type = TypeCode::String;
  std::uint32_t offset = 0;
  std::uint32_t size = 0;   // bytes of the variable (one element)
  std::uint8_t places = 0;  // DECIMAL and PDECIMAL
};

// The variable a name denotes, or none when it is no variable of the record.
using FilterBinding = std::function<std::optional<RecordVariable>(std::string_view name)>;

struct FilterProblem {
  std::size_t position = 0;  // byte offset in the expression text
  std::string message;       // "unknown name 'X:Y'", "')' expected", ...
};

class FilterExpression {
 public:
  struct Node;

  // Parses `text` and binds every name through `binding`. A name the
  // binding does not know, or a variable that does not lie inside a record
  // of `record_length` bytes, is a problem like a syntax error.
  static std::optional<FilterExpression> parse(std::string_view text, const FilterBinding& binding,
                                               std::size_t record_length, FilterProblem* problem = nullptr);

  FilterExpression(FilterExpression&&) noexcept;
  FilterExpression& operator=(FilterExpression&&) noexcept;
  ~FilterExpression();

  // The test of one record image (at least the bound record length; a
  // shorter image is std::invalid_argument).
  bool accepts(std::span<const std::uint8_t> record) const;

 private:
  FilterExpression(std::unique_ptr<Node> root, std::size_t record_length);
  std::unique_ptr<Node> root_;
  std::size_t record_length_ = 0;
};

}  // namespace brenvik::runtime
