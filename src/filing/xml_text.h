#pragma once
// The lines of the XML return: every element on one line, three blanks of
// indentation a level; containers take a line for each tag. A leaf's value
// is escaped (& first, so no entity is escaped twice, then < " > '), loses
// its trailing blanks and keeps its leading ones; an optional leaf whose
// value is blank, or all zeros, is left out. Amounts are written with two
// places, a point and no grouping; a zero amount is left out of an optional
// element.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace brenvik::filing {

inline constexpr int kIndentPerLevel = 3;
// What escaping can make of one character at most ("&quot;").
inline constexpr std::size_t kMostEscapedPerCharacter = 6;

std::string xml_escaped(std::string_view value);

std::string start_tag_line(int level, std::string_view name);
std::string end_tag_line(int level, std::string_view name);
// The leaf rule; nullopt when the element is left out. A mandatory element
// whose value is blank gives start and end tag on one line (the run refuses
// such a value before it writes; see the return's checks).
std::optional<std::string> leaf_line(int level, std::string_view name, std::string_view value, bool mandatory);

// "1234.50", "0.50"; "0.00" for zero.
std::string amount_text(const runtime::Decimal& amount);
// The amount rule: an optional zero amount is left out.
std::optional<std::string> amount_line(int level, std::string_view name, const runtime::Decimal& amount,
                                       bool mandatory);

// The same rules appending to a line being built (the writer reuses one
// buffer for every line). append_leaf and append_amount_digits leave `out`
// as it was and answer false when the element is left out.
void append_start_tag(std::string& out, int level, std::string_view name);
void append_end_tag(std::string& out, int level, std::string_view name);
bool append_leaf(std::string& out, int level, std::string_view name, std::string_view value, bool mandatory);
// An optional amount given as digits with two implied places ("000123450"
// gives 1234.50); all zeros, or anything but digits, leave it out.
bool append_amount_digits(std::string& out, int level, std::string_view name, std::string_view digits);

// The longest line a leaf of `width` characters can give at `level`.
constexpr std::size_t longest_leaf_line(int level, std::string_view name, std::size_t width) {
  return static_cast<std::size_t>(level * kIndentPerLevel) + 2 * name.size() + 5 + width * kMostEscapedPerCharacter;
}

}  // namespace brenvik::filing
