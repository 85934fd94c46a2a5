/*
 * Keeps the stack in a vector whose back is the top. Both pops go through pop_value, which checks
 * for an empty stack before it touches an entry.
 */
#include "runtime/value_stack.h"

#include <stdexcept>
#include <utility>

namespace brenvik::runtime {
namespace {

[[noreturn]] void throw_empty(const char* operation) {
  throw std::logic_error(std::string("value stack: ") + operation + " on an empty stack");
}

}  // namespace

void ValueStack::push(std::string_view bytes) { entries_.emplace_back(bytes); }

void ValueStack::push(std::span<const std::byte> bytes) {
  // The explicit length carries NUL bytes across.
  entries_.emplace_back(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ValueStack::push_null() { entries_.emplace_back(); }

// Loses the null mark: a null entry and an empty string come out alike.
std::string ValueStack::pop() { return std::move(pop_value()).take_bytes(); }

StackValue ValueStack::pop_value() {
  if (entries_.empty()) throw_empty("pop");
  StackValue value = std::move(entries_.back());
  entries_.pop_back();
  return value;
}

const StackValue& ValueStack::top() const {
  if (entries_.empty()) throw_empty("top");
  return entries_.back();
}

}  // namespace brenvik::runtime
