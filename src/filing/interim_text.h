#pragma once
// How numbers and codes are written into the text fields of the interim
// return: whole numbers and amounts as zero-filled digits without sign or
// point (amounts with two implied places), the payer account number as nine
// digits, "RP" and four digits, and the postal-code squeeze. A number that is
// negative or wider than its field has no such text: the writers answer
// nullopt and the caller refuses the run, so a value is never cut or written
// without its sign.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace brenvik::filing {

// 7 in three digits gives "007".
std::optional<std::string> zero_filled(std::int64_t value, int width);
// 1234.56 in nine digits gives "000123456"; places beyond two are rounded.
std::optional<std::string> cents_digits(const runtime::Decimal& amount, int width);
// The 13-digit account number 1234567890001 gives "123456789RP0001".
std::optional<std::string> remittance_text(const runtime::Decimal& account);

// The amount that `width` digits with two implied places stand for; nullopt
// when they are not all digits.
std::optional<runtime::Decimal> amount_of_digits(std::string_view digits);

// A code whose fourth character is a blank ("V6B 1A1") loses that blank and
// gains one at the end of the ten characters ("V6B1A1    ").
std::string squeeze_postal_code(std::string_view code);

// Whether a character of a Windows-1252 text is a letter.
bool is_letter(char c);
// The first character of a text XML cannot carry (control characters, the
// five bytes Windows-1252 leaves undefined), or nullopt.
std::optional<unsigned char> unwritable_character(std::string_view text);

// Whether a text has the form name@domain: one "@" with something before it
// and a domain of at least two labels after it, no blank and no control
// character anywhere.
bool is_email_address(std::string_view text);

}  // namespace brenvik::filing
