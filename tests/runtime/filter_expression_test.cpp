/*
 * Parses filter texts against a fixed 31-byte record layout and checks which records they accept,
 * or where and why they are refused. binding() supplies the parser with the type and place of each
 * named field, and record() builds raw bytes that follow the same layout, so the two must be
 * changed together. Parsing reports problems through a FilterProblem, whereas a record that is too
 * short raises an exception when it is evaluated.
 */
#include "runtime/filter_expression.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/decimal.h"
#include "runtime/packed_decimal.h"
#include "runtime/record_field.h"

namespace brenvik::runtime {
namespace {

// ID LONG @0, NAME STRING(10) @4, AMOUNT DECIMAL(5,2) @14, RATE REAL @17,
// CODE CSTRING(6) @25: 31 bytes.
constexpr std::size_t kRecordLength = 31;

// Each entry gives type, offset, length and decimal places. T:OUTSIDE is wrong on purpose: 4 bytes
// from offset 30 end at 34, past the 31-byte record, so the parser has to refuse it.
FilterBinding binding() {
  return [](std::string_view name) -> std::optional<RecordVariable> {
    static const std::map<std::string, RecordVariable> vars = {
        {"T:ID", {TypeCode::Long, 0, 4, 0}},
        {"T:NAME", {TypeCode::String, 4, 10, 0}},
        {"T:AMOUNT", {TypeCode::Decimal, 14, 3, 2}},
        {"T:RATE", {TypeCode::Real, 17, 8, 0}},
        {"T:CODE", {TypeCode::CString, 25, 6, 0}},
        {"T:OUTSIDE", {TypeCode::Long, 30, 4, 0}},
    };
    std::string upper(name);
    // Names match in any letter case because the lookup folds to upper case first. The cast to
    // unsigned char is needed because toupper is undefined for negative char values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto it = vars.find(upper);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

std::vector<std::uint8_t> record(std::int32_t id, std::string name, const char* amount, double rate,
                                 std::string code) {
  std::vector<std::uint8_t> r(kRecordLength, 0);
  store_long(r, 0, id);
  // Pads with blanks to the full field width, or cuts a longer name, so the copy below always has
  // 10 bytes to read.
  name.resize(10, ' ');
  std::memcpy(r.data() + 4, name.data(), 10);
  // DECIMAL(5,2) packs five digits and a sign into 3 bytes; "12.30" is stored with two decimals.
  EXPECT_EQ(pack_decimal(*Decimal::parse(amount), 2, std::span<std::uint8_t>(r).subspan(14, 3)), PackStatus::ok);
  std::memcpy(r.data() + 17, &rate, 8);
  // Copies at most 5 of the field's 6 bytes. Byte 30 stays zero from the initial fill, so the text
  // is terminated even at full length.
  std::memcpy(r.data() + 25, code.data(), std::min<std::size_t>(code.size(), 5));
  return r;
}

TEST(FilterExpression, AcceptsTheRecordsItDescribes) {
  const auto smith = record(7, "Smith", "12.30", 2.5, "BC");
  const auto jones = record(-3, "jones", "-0.05", -1.0, "");
  struct Case {
    std::string text;
    bool smith;
    bool jones;
  };
  // The two records differ in every field, so a row can show both outcomes. In the last row jones
  // is the telling one: with AND binding first, T:ID = -3 alone accepts it, while the reading T:ID
  // = 7 AND (...) would reject it.
  const std::vector<Case> cases = {
      {"T:ID = 7", true, false},
      {"t:id <> 7", false, true},
      {"T:ID > -3", true, false},
      {"T:ID >= -3", true, true},
      {"T:ID < 0 OR T:NAME = 'Smith'", true, true},
      {"T:NAME = 'Smith'", true, false},         // trailing blanks of the field do not count
      {"T:NAME = 'Smith   '", true, false},
      {"T:NAME < 'j'", true, false},             // byte order: upper case first
      {"T:AMOUNT = 12.3", true, false},          // exact decimal comparison
      {"T:AMOUNT < 0", false, true},
      {"T:RATE <= 2.5 AND T:RATE > -1", true, false},
      {"T:CODE = 'BC'", true, false},            // a CSTRING up to its zero byte
      {"T:CODE", true, false},                   // a text alone: not blank
      {"NOT T:CODE", false, true},
      {"NOT (T:ID = 7 AND T:CODE = 'BC')", false, true},
      {"(T:ID = 7 OR T:ID = -3) AND NOT T:AMOUNT > 100", true, true},
      {"T:ID = '7'", true, false},               // a number against a text compares as numbers
      {"'It''s' = 'It''s'", true, true},
      {"T:ID = 7 AND T:ID = 8 OR T:ID = -3", false, true},  // AND binds tighter than OR
  };
  for (const Case& c : cases) {
    FilterProblem problem;
    auto expr = FilterExpression::parse(c.text, binding(), kRecordLength, &problem);
    // Has to be an ASSERT, since expr is dereferenced right after.
    ASSERT_TRUE(expr) << c.text << ": " << problem.message;
    EXPECT_EQ(expr->accepts(smith), c.smith) << c.text;
    EXPECT_EQ(expr->accepts(jones), c.jones) << c.text;
  }
}

TEST(FilterExpression, RefusesWhatItDoesNotKnowWithItsPosition) {
  struct Case {
    std::string text;
    std::size_t position;
    std::string message_part;
  };
  // Positions count from zero and point at the start of the offending token. "T:ID == 1" gives 6,
  // the second equals sign; an unclosed text gives 9, its opening quote; and a missing value or
  // parenthesis gives the length of the text.
  const std::vector<Case> cases = {
      {"T:ID = ", 7, "value expected"},
      {"T:NOPE = 1", 0, "unknown name"},
      {"T:OUTSIDE = 1", 0, "inside the record"},
      {"(T:ID = 1", 9, "')' expected"},
      {"T:ID = 1)", 8, "unexpected"},
      {"T:ID == 1", 6, "unexpected"},
      {"T:NAME = 'open", 9, "closing quote"},
      {"T:ID + 1 = 2", 5, "unexpected"},
      {"T:ID = 1.2.3", 7, "malformed number"},
      {"T:ID = 12abc", 7, "malformed number"},
      {"AND T:ID = 1", 0, "value expected"},
      {"T:ID = \"x\"", 7, "unexpected"},
      {"", 0, "value expected"},
  };
  for (const Case& c : cases) {
    FilterProblem problem;
    EXPECT_FALSE(FilterExpression::parse(c.text, binding(), kRecordLength, &problem)) << c.text;
    EXPECT_EQ(problem.position, c.position) << c.text;
    EXPECT_NE(problem.message.find(c.message_part), std::string::npos) << c.text << ": " << problem.message;
  }
}

TEST(FilterExpression, AShortRecordIsRefused) {
  auto expr = FilterExpression::parse("T:ID = 1", binding(), kRecordLength);
  ASSERT_TRUE(expr);
  // One byte short is enough to be refused, even though T:ID itself needs just the first 4 bytes:
  // the check is against the record length given to parse.
  std::vector<std::uint8_t> short_record(kRecordLength - 1);
  EXPECT_THROW(expr->accepts(short_record), std::invalid_argument);
}

}  // namespace
}  // namespace brenvik::runtime
