#pragma once
// Pictures: the display formats of fields and controls.
//   @sN          text of N characters
//   @n[-][0]W[.P|vP][B]
//                a number W positions wide with P places: thousands
//                separators unless zero-filled ('0', which also means "no
//                sign"); '-' asks for a leading minus; 'v' implies the point
//                (the places are shown without it); B shows zero as blanks
//   @P...P[B]    a pattern: each '#' is a digit, everything else is shown as
//                it stands; the last P closes it, so "@P#########RP####P" holds
//                the letters RP literally
// Letters are not case-sensitive. Formatting never drops a digit or a sign: a
// value that does not fit is reported as an overflow and shown as '#' marks.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace brenvik::runtime {

class Picture {
 public:
  enum class Kind { text, number, pattern };

  // nullopt when the text is not a picture this runtime knows.
  static std::optional<Picture> parse(std::string_view text);

  Kind kind() const { return kind_; }
  const std::string& source() const { return source_; }
  // Positions on screen (the pattern's length for a pattern).
  int width() const { return width_; }
  int places() const { return places_; }
  bool blank_when_zero() const { return blank_when_zero_; }
  bool zero_filled() const { return zero_fill_; }
  bool implied_point() const { return implied_point_; }
  bool leading_minus() const { return leading_minus_; }
  bool grouped() const { return kind_ == Kind::number && !zero_fill_; }
  const std::string& pattern() const { return pattern_; }
  int pattern_digits() const;

 private:
  Kind kind_ = Kind::text;
  std::string source_;
  int width_ = 0;
  int places_ = 0;
  bool blank_when_zero_ = false;
  bool zero_fill_ = false;
  bool implied_point_ = false;
  bool leading_minus_ = false;
  std::string pattern_;
};

struct Formatted {
  std::string text;
  bool overflow = false;  // the value did not fit: the caller may refuse it
};

// A number through a number or pattern picture (a text picture shows the
// number's plain text). Values are rounded half away from zero to the places
// shown.
Formatted format_number(const Picture& picture, const Decimal& value);

// Text through a text picture (other pictures read the text as a number first;
// text that is not a number is an overflow).
Formatted format_text(const Picture& picture, std::string_view text);

// Screen text back to a number through the picture: separators, fill and the
// pattern's literals are removed, an implied point is put back. Blank text is
// zero. nullopt when the text is not a number of this picture.
std::optional<Decimal> deformat_number(const Picture& picture, std::string_view screen_text);

}  // namespace brenvik::runtime
