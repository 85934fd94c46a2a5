/*
 * Parses the source text of a picture into its settings. The letter after '@' picks one of three
 * branches, each of which eats its parts from the front or back of the remaining text and refuses
 * the picture if something is left over or out of range.
 */
#include "runtime/picture.h"

#include <algorithm>
#include <cctype>

namespace brenvik::runtime {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Reads a run of digits as a small number; false when there is none or it is huge.
bool read_count(std::string_view& s, int& out) {
  // On success the digits are removed from the view, so the caller goes on with what follows them.
  // The limit is tested at each digit, long before the int could overflow.
  std::size_t n = 0;
  out = 0;
  while (n < s.size() && is_digit(s[n])) {
    out = out * 10 + (s[n] - '0');
    if (out > 4096) return false;
    ++n;
  }
  s.remove_prefix(n);
  return n > 0;
}

}  // namespace

std::optional<Picture> Picture::parse(std::string_view text) {
  Picture p;
  p.source_ = std::string(text);
  if (text.size() < 2 || text[0] != '@') return std::nullopt;
  char kind = lower(text[1]);
  std::string_view rest = text.substr(2);

  if (kind == 's') {
    p.kind_ = Kind::text;
    // Width 0 is accepted here, unlike in a number picture.
    if (!read_count(rest, p.width_) || !rest.empty()) return std::nullopt;
    return p;
  }

  if (kind == 'p') {
    p.kind_ = Kind::pattern;
    // Taken off from the back, the optional B before the closing P: "##/##PB" leaves the pattern
    // "##/##", five positions wide with four digits. A P or B further inside stays a literal.
    if (!rest.empty() && lower(rest.back()) == 'b') {
      p.blank_when_zero_ = true;
      rest.remove_suffix(1);
    }
    if (rest.empty() || lower(rest.back()) != 'p') return std::nullopt;
    rest.remove_suffix(1);
    p.pattern_ = std::string(rest);
    p.width_ = static_cast<int>(rest.size());
    if (p.pattern_digits() == 0 || p.pattern_digits() > Decimal::kMaxDigits) return std::nullopt;
    return p;
  }

  if (kind == 'n') {
    p.kind_ = Kind::number;
    if (!rest.empty() && rest.front() == '-') {
      p.leading_minus_ = true;
      rest.remove_prefix(1);
    }
    // A leading 0 before further digits is the zero fill ("@n010" is ten digits).
    if (rest.size() > 1 && rest[0] == '0' && is_digit(rest[1])) {
      // Just the one 0 is removed, leaving "10" to be read as the width. A lone "0" is not a fill
      // and is refused below as width 0.
      p.zero_fill_ = true;
      rest.remove_prefix(1);
    }
    if (!read_count(rest, p.width_) || p.width_ == 0) return std::nullopt;
    // For "@n-10.2b" the width 10 is gone by now; this reads the 2 places and leaves the "b" for
    // the next step.
    if (!rest.empty() && (rest.front() == '.' || lower(rest.front()) == 'v')) {
      p.implied_point_ = lower(rest.front()) == 'v';
      rest.remove_prefix(1);
      if (!read_count(rest, p.places_)) return std::nullopt;
      if (p.places_ > Decimal::kMaxScale) return std::nullopt;
    }
    if (!rest.empty() && lower(rest.front()) == 'b') {
      p.blank_when_zero_ = true;
      rest.remove_prefix(1);
    }
    if (!rest.empty()) return std::nullopt;
    return p;
  }
  return std::nullopt;
}

int Picture::pattern_digits() const {
  return static_cast<int>(std::count(pattern_.begin(), pattern_.end(), '#'));
}

}  // namespace brenvik::runtime
