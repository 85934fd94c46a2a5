/*
 * Lets a window read and write one record field as a general value, choosing text, decimal or
 * integer access by the field's type.
 */
#include "dictionary/field_binding.h"

#include <string>

namespace brenvik::dictionary {
namespace {

class RecordField final : public framework::BoundField {
 public:
  // The name is copied, as the string_view given may not outlive the binding; the type is looked
  // up once and steers the calls below.
  RecordField(const RecordView& record, std::string_view name) : record_(record), name_(name) {
    type_ = record_.field(name_).type;
  }
  framework::FieldValue Get() const override {
    switch (type_) {
      case TypeCode::String: return record_.text(name_);
      case TypeCode::Decimal: return record_.decimal(name_);
      default: return record_.integer(name_);
    }
  }
  bool Set(const framework::FieldValue& value) override {
    switch (type_) {
      case TypeCode::String: return record_.set_text(name_, framework::value_text(value));
      case TypeCode::Decimal: return record_.set_decimal(name_, framework::value_number(value));
      default: {
        const runtime::Decimal number = framework::value_number(value);
        // Integers take whole numbers only; a fraction would be lost.
        const std::optional<std::int64_t> whole = number.to_int64();
        // Converting back catches a fraction that to_int64 may have dropped: 12 does not equal
        // 12.5, so Set returns false and the record stays as it was.
        if (!whole || runtime::Decimal::from_int(*whole) != number) return false;
        return record_.set_integer(name_, *whole);
      }
    }
  }
  bool Numeric() const override { return type_ != TypeCode::String; }
  std::size_t TextLength() const override { return type_ == TypeCode::String ? record_.field(name_).size() : 0; }

 private:
  RecordView record_;
  std::string name_;
  TypeCode type_;
};

}  // namespace

std::unique_ptr<framework::BoundField> bind_field(const RecordView& record, std::string_view name) {
  return std::make_unique<RecordField>(record, name);
}

}  // namespace brenvik::dictionary
