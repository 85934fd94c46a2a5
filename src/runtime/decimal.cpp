/*
 * Does exact decimal arithmetic on 128-bit coefficients and rounds only where a result has more
 * places than it can keep. Sums, differences and comparisons share exact_sum, which works on whole
 * part and places separately; from_exact_sum then rounds the sum once. Products are formed in 256
 * bits by Wide and lose places until they fit. Both paths end in Decimal::of, which enforces the
 * limits on digits and scale. The only shared state is a constant table of powers of ten.
 */
#include "runtime/decimal.h"

#include <algorithm>
#include <array>
#include <limits>

namespace brenvik::runtime {
namespace {

using C = Decimal::Coefficient;

// 10^0 .. 10^38, the range of a signed 128-bit value.
constexpr int kMaxPow = 38;
constexpr C pow10(int n) {
  C r = 1;
  for (int i = 0; i < n; ++i) r *= 10;
  return r;
}

C power_of_ten(int n) {
  // Built on the first call and constant afterwards; at() throws for an exponent outside 0 to 38
  // instead of reading past the table.
  static const auto table = [] {
    std::array<C, kMaxPow + 1> t{};
    for (int i = 0; i <= kMaxPow; ++i) t[i] = pow10(i);
    return t;
  }();
  return table.at(static_cast<std::size_t>(n));
}

C magnitude(C c) { return c < 0 ? -c : c; }

int digit_count(C c) {
  c = magnitude(c);
  int n = 0;
  while (c != 0) {
    c /= 10;
    ++n;
  }
  return n;
}

// Divides by 10^n rounding half away from zero.
C shift_right_rounded(C c, int n) {
  if (n == 0) return c;
  // A 128-bit value is below 1.8 * 10^38, so divided by 10^39 or more it is under one half and
  // rounds to 0.
  if (n > kMaxPow) return 0;
  C p = power_of_ten(n);
  C q = c / p;
  C r = magnitude(c % p);
  // Division truncates toward zero, so rounding steps away from it by the sign of c: 1250 by 2
  // places gives 12 with remainder 50, and 100 >= 100 makes it 13; -1250 gives -13.
  if (r * 2 >= p) q += (c < 0 ? -1 : 1);
  return q;
}

[[noreturn]] void overflow(const char* what) { throw DecimalOverflow(what); }

C checked_scale_up(C c, int n) {
  C out;
  // Catches only what leaves 128 bits. A product of 32 to 38 digits can pass here and is refused
  // by Decimal::of in rounded().
  if (n > kMaxPow || __builtin_mul_overflow(c, power_of_ten(n), &out)) overflow("decimal value too large");
  return out;
}

}  // namespace

Decimal Decimal::of(Coefficient coefficient, int scale) {
  if (scale < 0 || scale > kMaxScale) overflow("decimal scale out of range");
  if (digit_count(coefficient) > kMaxDigits) overflow("decimal value has more than 31 digits");
  return Decimal(coefficient, scale);
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
  auto is_blank = [](char ch) { return ch == ' ' || ch == '\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  C value = 0;
  int scale = 0;
  int significant = 0;
  bool seen_digit = false;
  bool seen_point = false;
  for (char ch : text) {
    if (ch == '.' && !seen_point) {
      seen_point = true;
      continue;
    }
    if (ch < '0' || ch > '9') return std::nullopt;
    seen_digit = true;
    // Leading zeros are not significant, even after the point: "0.05" has scale 2 but one
    // significant digit.
    if (value != 0 || ch != '0') ++significant;
    if (seen_point) {
      // Trailing places beyond the largest scale can only be zero to stay exact.
      if (scale == kMaxScale) {
        if (ch != '0') return std::nullopt;
        continue;
      }
      ++scale;
    }
    // Checked before the digit is added, so value stays below 10^31 and cannot overflow however
    // long the text is.
    if (significant > kMaxDigits) return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  if (!seen_digit) return std::nullopt;
  return Decimal(negative ? -value : value, scale);
}

int Decimal::digits() const { return digit_count(coefficient_); }

Decimal Decimal::negated() const { return Decimal(-coefficient_, scale_); }

Decimal Decimal::rounded(int places) const {
  if (places < 0 || places > kMaxScale) overflow("decimal places out of range");
  if (places >= scale_) return of(checked_scale_up(coefficient_, places - scale_), places);
  // At least one digit is dropped here, so even a carry leaves no more than 31 digits and the
  // check in of() is not needed.
  return Decimal(shift_right_rounded(coefficient_, scale_ - places), places);
}

std::string Decimal::to_string() const {
  std::string digits_text;
  C m = magnitude(coefficient_);
  // Digits are collected last first, and zero still yields one. The padding then leaves a digit
  // before the point: 5 with scale 2 becomes "500", reversed "005", and finally "0.05".
  do {
    digits_text.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  while (static_cast<int>(digits_text.size()) <= scale_) digits_text.push_back('0');
  std::reverse(digits_text.begin(), digits_text.end());
  if (scale_ > 0) digits_text.insert(digits_text.end() - scale_, '.');
  if (coefficient_ < 0) digits_text.insert(digits_text.begin(), '-');
  return digits_text;
}

namespace {
std::optional<std::int64_t> to_int64_at(const Decimal& d, int places) {
  // The unchecked multiplication is reached only when scale is below places, at most 2 here, so 31
  // digits grow to no more than 33 and fit 128 bits. For cents, 12.345 takes the other branch:
  // 12345 loses one place and rounds to 1235.
  C c = d.scale() >= places ? shift_right_rounded(d.coefficient(), d.scale() - places)
                            : d.coefficient() * power_of_ten(places - d.scale());
  if (c > std::numeric_limits<std::int64_t>::max() || c < std::numeric_limits<std::int64_t>::min())
    return std::nullopt;
  return static_cast<std::int64_t>(c);
}
}  // namespace

std::optional<std::int64_t> Decimal::to_cents() const { return to_int64_at(*this, 2); }
std::optional<std::int64_t> Decimal::to_int64() const { return to_int64_at(*this, 0); }

namespace {
// An exact sum kept as whole part plus places, both of one sign: aligning two
// 31-digit values with different scales can need 62 digits, more than 128 bits.
struct ExactSum {
  C whole = 0;
  C places = 0;  // |places| < 10^scale
  int scale = 0;
  int sign() const { return whole > 0 || places > 0 ? 1 : (whole < 0 || places < 0 ? -1 : 0); }
};

ExactSum exact_sum(const Decimal& a, const Decimal& b, bool subtract) {
  ExactSum r;
  r.scale = std::max(a.scale(), b.scale());
  C pa = power_of_ten(a.scale()), pb = power_of_ten(b.scale());
  // Quotient and remainder both take the sign of the coefficient, so whole and places agree in
  // sign. The places are then widened to the common scale: 1.5 at scale 2 gives 1 and 50.
  C wa = a.coefficient() / pa, fa = (a.coefficient() % pa) * power_of_ten(r.scale - a.scale());
  C wb = b.coefficient() / pb, fb = (b.coefficient() % pb) * power_of_ten(r.scale - b.scale());
  if (subtract) {
    wb = -wb;
    fb = -fb;
  }
  r.whole = wa + wb;
  r.places = fa + fb;
  C unit = power_of_ten(r.scale);
  // Each operand's places are below one unit, so their sum carries at most once.
  if (r.places >= unit) r.places -= unit, ++r.whole;
  if (r.places <= -unit) r.places += unit, --r.whole;
  // Operands of opposite sign can leave mixed signs, which sign() and the rounding rely on not
  // seeing. 1.5 - 0.75 gives whole 1 and places -25; borrowing one unit of 100 makes it 0 and 75.
  if (r.whole > 0 && r.places < 0) r.places += unit, --r.whole;
  if (r.whole < 0 && r.places > 0) r.places -= unit, ++r.whole;
  return r;
}

// Rounds the places of an exact sum once, to what 31 digits leave room for.
Decimal from_exact_sum(ExactSum r) {
  int whole_digits = digit_count(r.whole);
  if (whole_digits > Decimal::kMaxDigits) overflow("decimal result has more than 31 whole digits");
  int keep = std::min(r.scale, Decimal::kMaxDigits - whole_digits);
  C places = shift_right_rounded(r.places, r.scale - keep);
  C unit = power_of_ten(keep);
  if (places >= unit || places <= -unit) {  // rounding carried into the whole part
    r.whole += places > 0 ? 1 : -1;
    places = 0;
    // The carry may have lengthened the whole part. Thirty nines followed by .96 keep one place,
    // round to 10 tenths and carry to 10^30, which has 31 digits; the place left is zero, so
    // dropping it loses nothing.
    if (digit_count(r.whole) + keep > Decimal::kMaxDigits) {
      if (keep == 0) overflow("decimal result has more than 31 whole digits");
      --keep;
      unit /= 10;
    }
  }
  return Decimal::of(r.whole * unit + places, keep);
}

// Fits a result into 31 digits by rounding places away, once, so no digit is
// rounded twice; whole digits never go.
Decimal fitted(C c, int scale) {
  int excess = std::max(digit_count(c) - Decimal::kMaxDigits, scale - Decimal::kMaxScale);
  if (excess > 0) {
    // Only places may be rounded away, so a surplus larger than the scale would cut whole digits.
    if (excess > scale) overflow("decimal result has more than 31 whole digits");
    c = shift_right_rounded(c, excess);
    scale -= excess;
    // Rounding up may carry into one more digit (9.99 -> 10.0); that digit is exact.
    if (digit_count(c) > Decimal::kMaxDigits) {
      if (scale == 0) overflow("decimal result has more than 31 whole digits");
      c /= 10;
      --scale;
    }
  }
  return Decimal::of(c, scale);
}

// An unsigned 256-bit product, little-endian 64-bit limbs: two 31-digit
// coefficients need up to 206 bits.
struct Wide {
  std::array<std::uint64_t, 4> limb{};

  static Wide product(unsigned __int128 a, unsigned __int128 b) {
    using U = unsigned __int128;
    std::uint64_t a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    std::uint64_t b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    Wide w;
    auto add_at = [&w](int i, U v) {
      for (; v != 0 && i < 4; ++i) {
        // Adds the low 64 bits of v to this limb and passes its high half plus the carry to the
        // next. With a limb at 2^64 - 1 and v = 1, the limb becomes 0 and 1 moves up.
        U sum = static_cast<U>(w.limb[i]) + static_cast<std::uint64_t>(v);
        w.limb[i] = static_cast<std::uint64_t>(sum);
        v = (v >> 64) + (sum >> 64);
      }
    };
    add_at(0, static_cast<U>(a0) * b0);
    add_at(1, static_cast<U>(a0) * b1);
    add_at(1, static_cast<U>(a1) * b0);
    add_at(2, static_cast<U>(a1) * b1);
    return w;
  }

  // Divides in place by a small divisor and answers the remainder.
  unsigned divide(unsigned d) {
    unsigned __int128 rem = 0;
    for (int i = 3; i >= 0; --i) {
      // Long division from the top limb down: rem is below d, so cur fits 128 bits and its
      // quotient fits one limb.
      unsigned __int128 cur = (rem << 64) | limb[i];
      limb[i] = static_cast<std::uint64_t>(cur / d);
      rem = cur % d;
    }
    return static_cast<unsigned>(rem);
  }

  // The top bit of limb 1 would be the sign bit in low(), so it must be clear too.
  bool fits_128() const { return limb[2] == 0 && limb[3] == 0 && (limb[1] >> 63) == 0; }
  C low() const { return static_cast<C>((static_cast<unsigned __int128>(limb[1]) << 64) | limb[0]); }
};

}  // namespace

Decimal operator+(const Decimal& a, const Decimal& b) { return from_exact_sum(exact_sum(a, b, false)); }

Decimal operator-(const Decimal& a, const Decimal& b) { return from_exact_sum(exact_sum(a, b, true)); }

Decimal operator*(const Decimal& a, const Decimal& b) {
  bool negative = (a.coefficient() < 0) != (b.coefficient() < 0);
  Wide w = Wide::product(static_cast<unsigned __int128>(magnitude(a.coefficient())),
                         static_cast<unsigned __int128>(magnitude(b.coefficient())));
  int scale = a.scale() + b.scale();
  // Drop places until the exact product fits 31 digits; the most significant
  // dropped digit alone decides the rounding, so the value is rounded once.
  unsigned last_dropped = 0;
  int dropped = 0;
  while (!w.fits_128() || digit_count(w.low()) > Decimal::kMaxDigits || scale > Decimal::kMaxScale) {
    if (scale == 0) overflow("decimal product has more than 31 whole digits");
    // The digits leave from the right, so the last one out is the leading dropped digit. A dropped
    // tail of 49 ends with 4 and rounds down; rounding at each step would have turned it into 5
    // and then up.
    last_dropped = w.divide(10);
    ++dropped;
    --scale;
  }
  C c = w.low();
  if (dropped > 0 && last_dropped >= 5) ++c;
  // The loop already met both limits, so fitted() acts only when ++c turned 31 nines into 10^31:
  // it drops the new zero and one place, or throws if no place is left.
  return fitted(negative ? -c : c, scale);
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
  // The sign of the exact difference decides, with no rounding and no 31-digit limit, so values
  // that differ only in the last place stay distinct and a large difference does not throw.
  return exact_sum(a, b, true).sign() <=> 0;
}

}  // namespace brenvik::runtime
