#pragma once
// The per-thread stack on which string arguments and string results travel
// between the program, the runtime and the drivers. Values are byte strings
// and may hold NUL bytes. A null entry (push_null) is kept apart from an empty
// string so that a callee can tell "no value given" from "empty value"; read
// as bytes it is empty.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brenvik::runtime {

class StackValue {
 public:
  // The null entry.
  StackValue() = default;
  explicit StackValue(std::string_view bytes) : bytes_(bytes), is_null_(false) {}

  bool is_null() const { return is_null_; }
  // The bytes; empty for the null entry.
  const std::string& bytes() const { return bytes_; }
  std::string take_bytes() && { return std::move(bytes_); }

  friend bool operator==(const StackValue&, const StackValue&) = default;

 private:
  std::string bytes_;
  bool is_null_ = true;
};

class ValueStack {
 public:
  void push(std::string_view bytes);
  void push(std::span<const std::byte> bytes);
  void push_null();

  // Popping or reading an empty stack is a fault in the caller's bookkeeping:
  // these throw std::logic_error and leave the stack as it was.
  std::string pop();        // the bytes (empty for a null entry)
  StackValue pop_value();   // keeps the null mark
  const StackValue& top() const;

  std::size_t depth() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

 private:
  std::vector<StackValue> entries_;
};

}  // namespace brenvik::runtime
