/*
 * Binds a procedure's own string or decimal to the value interface that windows read and write.
 * Both bindings keep a reference, so the variable must outlive the object returned. Writes pass
 * through value_text or value_number first, so either binding takes a value of whatever kind.
 */
#include "framework/bound_field.h"

namespace brenvik::framework {
namespace {

std::string clipped(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class LocalText final : public BoundField {
 public:
  LocalText(std::string& variable, std::size_t length) : variable_(variable), length_(length) {}
  FieldValue Get() const override { return clipped(variable_); }
  bool Set(const FieldValue& value) override {
    std::string text = clipped(value_text(value));
    // The length is checked after trailing blanks go, so "AB   " fits a length of 2 while "ABC" is
    // refused before the variable is touched.
    if (text.size() > length_) return false;
    variable_ = std::move(text);
    return true;
  }
  bool Numeric() const override { return false; }
  std::size_t TextLength() const override { return length_; }

 private:
  std::string& variable_;
  std::size_t length_;
};

class LocalNumber final : public BoundField {
 public:
  explicit LocalNumber(runtime::Decimal& variable) : variable_(variable) {}
  FieldValue Get() const override { return variable_; }
  bool Set(const FieldValue& value) override {
    // No value is refused here: text that does not parse as a number is stored as zero.
    variable_ = value_number(value);
    return true;
  }
  bool Numeric() const override { return true; }

 private:
  runtime::Decimal& variable_;
};

}  // namespace

std::unique_ptr<BoundField> local_text(std::string& variable, std::size_t length) {
  return std::make_unique<LocalText>(variable, length);
}
std::unique_ptr<BoundField> local_number(runtime::Decimal& variable) { return std::make_unique<LocalNumber>(variable); }

runtime::Decimal value_number(const FieldValue& value) {
  if (const auto* d = std::get_if<runtime::Decimal>(&value)) return *d;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return runtime::Decimal::from_int(*i);
  // Blanks go from both ends before parsing, so "  12.50 " is parsed as "12.50".
  std::string text = std::get<std::string>(value);
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return runtime::Decimal::parse(clipped(text)).value_or(runtime::Decimal{});
}

std::string value_text(const FieldValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  return std::get<runtime::Decimal>(value).to_string();
}

}  // namespace brenvik::framework
