/*
 * Turns whole numbers, amounts, account numbers and postal codes into the fixed text of record
 * fields, and tests characters and e-mail addresses. The number writers build on one another:
 * cents_digits and remittance_text reduce a Decimal to an integer, then leave the width check and
 * the padding to zero_filled and pass its nullopt on. amount_of_digits goes the other way, from
 * digits back to an amount. Nothing here keeps state, so the calls may come in any order.
 */
#include "filing/interim_text.h"

#include <algorithm>

namespace brenvik::filing {

std::optional<std::string> zero_filled(std::int64_t value, int width) {
  if (value < 0 || width <= 0) return std::nullopt;
  std::string digits = std::to_string(value);
  if (static_cast<int>(digits.size()) > width) return std::nullopt;
  return std::string(static_cast<std::size_t>(width) - digits.size(), '0') + digits;
}

std::optional<std::string> cents_digits(const runtime::Decimal& amount, int width) {
  if (amount.is_negative()) return std::nullopt;
  const std::optional<std::int64_t> cents = amount.to_cents();
  if (!cents) return std::nullopt;
  return zero_filled(*cents, width);
}

std::optional<std::string> remittance_text(const runtime::Decimal& account) {
  if (account.is_negative()) return std::nullopt;
  const std::optional<std::int64_t> whole = account.to_int64();
  if (!whole) return std::nullopt;
  const std::optional<std::string> digits = zero_filled(*whole, 13);
  if (!digits) return std::nullopt;
  return digits->substr(0, 9) + "RP" + digits->substr(9, 4);
}

std::optional<runtime::Decimal> amount_of_digits(std::string_view digits) {
  // Eighteen digits stay below 10^18 and so fit 64 bits, which keeps the loop from overflowing.
  // "000123456" gives 123456 cents, that is 1234.56.
  if (digits.empty() || digits.size() > 18) return std::nullopt;
  std::int64_t cents = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    cents = cents * 10 + (c - '0');
  }
  return runtime::Decimal::from_cents(cents);
}

std::string squeeze_postal_code(std::string_view code) {
  std::string out(code);
  // Padding comes first so that the fourth character exists even in an empty or short code.
  out.resize(std::max<std::size_t>(out.size(), 10), ' ');
  if (out[3] != ' ') return out;
  return out.substr(0, 3) + out.substr(4) + " ";
}

bool is_letter(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  // Windows-1252: Š Œ Ž š œ ž Ÿ and the Latin-1 letters, less × and ÷.
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return true;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

std::optional<unsigned char> unwritable_character(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 && c != '\t') || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) return c;
  }
  return std::nullopt;
}

bool is_email_address(std::string_view text) {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
  for (const char c : text)
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  const std::string_view domain = text.substr(at + 1);
  // For "name@" the domain is empty and no dot is found, so the next test answers before front()
  // and back() are reached.
  const std::size_t dot = domain.find('.');
  if (dot == std::string_view::npos || domain.front() == '.' || domain.back() == '.') return false;
  return domain.find("..") == std::string_view::npos;
}

}  // namespace brenvik::filing
