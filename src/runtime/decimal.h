#pragma once
// Exact decimal numbers: the values behind DECIMAL(b,p) fields and the
// runtime's decimal arithmetic. A value is coefficient * 10^-scale with at most
// 31 significant digits (the most a 16-byte packed field holds) and a scale of
// 0 to 31. Results that would need more digits throw DecimalOverflow: a value
// is never wrapped or silently cut.

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brenvik::runtime {

class DecimalOverflow : public std::overflow_error {
 public:
  using std::overflow_error::overflow_error;
};

class Decimal {
 public:
  static constexpr int kMaxDigits = 31;
  static constexpr int kMaxScale = 31;
  using Coefficient = __int128;

  Decimal() = default;  // 0 with no places

  // coefficient * 10^-scale; throws DecimalOverflow beyond 31 digits or a bad scale.
  static Decimal of(Coefficient coefficient, int scale);
  static Decimal from_int(std::int64_t value) { return of(value, 0); }
  static Decimal from_cents(std::int64_t cents) { return of(cents, 2); }

  // Plain decimal text: optional blanks around, an optional sign, digits with
  // an optional point and places ("-12.5", "+3", ".25", "7."). Anything else,
  // or more than 31 significant digits, gives nullopt.
  static std::optional<Decimal> parse(std::string_view text);

  Coefficient coefficient() const { return coefficient_; }
  int scale() const { return scale_; }
  bool is_zero() const { return coefficient_ == 0; }
  bool is_negative() const { return coefficient_ < 0; }
  // Digits of the coefficient (0 has none); places included.
  int digits() const;
  // Digits left of the point (0 for values below 1).
  int integer_digits() const { return digits() > scale_ ? digits() - scale_ : 0; }

  // Round half away from zero to `places` (fewer places only; more places pad).
  Decimal rounded(int places) const;
  Decimal abs() const { return coefficient_ < 0 ? negated() : *this; }
  Decimal negated() const;

  // Text with exactly scale() places: "-12.50", "0", "0.05".
  std::string to_string() const;
  // Rounded half away from zero to 2 places; nullopt when out of int64 range.
  std::optional<std::int64_t> to_cents() const;
  // Rounded half away from zero to a whole number; nullopt when out of range.
  std::optional<std::int64_t> to_int64() const;

  friend Decimal operator+(const Decimal& a, const Decimal& b);
  friend Decimal operator-(const Decimal& a, const Decimal& b);
  // Exact when the product has at most 31 digits; otherwise places are rounded
  // away (half away from zero) until it fits, and only whole digits overflow.
  friend Decimal operator*(const Decimal& a, const Decimal& b);
  Decimal operator-() const { return negated(); }

  // Numeric comparison: 1.50 == 1.5.
  friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
  friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

 private:
  Decimal(Coefficient c, int s) : coefficient_(c), scale_(s) {}
  Coefficient coefficient_ = 0;
  int scale_ = 0;
};

}  // namespace brenvik::runtime
