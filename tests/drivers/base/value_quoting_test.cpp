/*
 * Checks how a text is wrapped in single quotes, unwrapped again, and how the end of a quoted
 * stretch is found inside a longer text. Quoting doubles each inner quote, and unquoting must give
 * the first text back, which the first test checks for every row.
 */
#include "drivers/base/value_quoting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brenvik::drivers {
namespace {

TEST(ValueQuoting, QuotesOnlyTextWithAQuoteOrABlank) {
  struct Case {
    std::string text, quoted;
  };
  // A lone quote becomes four: the outer pair around one doubled quote.
  for (const Case& c : std::vector<Case>{
           {"plain", "plain"},
           {"", ""},
           {"13,10", "13,10"},
           {"/data/x.tcf", "/data/x.tcf"},
           {"a b", "'a b'"},
           {" ", "' '"},
           {"trailing ", "'trailing '"},
           {"O'Brien", "'O''Brien'"},
           {"'", "''''"},
           {"it's a 'test'", "'it''s a ''test'''"},
       }) {
    EXPECT_EQ(quote_value(c.text), c.quoted) << c.text;
    EXPECT_EQ(unquote_value(quote_value(c.text)), c.text) << "round trip of " << c.text;
  }
}

TEST(ValueQuoting, UnquotesOnlyAValueBetweenQuotes) {
  struct Case {
    std::string value, text;
  };
  for (const Case& c : std::vector<Case>{
           {"abc", "abc"},
           {"'abc", "'abc"},
           {"abc'", "abc'"},
           {"'", "'"},  // one quote does not both begin and end a value
           {"''", ""},
           {"'a''b'", "a'b"},
           {"'a'b'", "a'b"},  // an undoubled inner quote is kept
           {"''''''", "''"},
       }) {
    EXPECT_EQ(unquote_value(c.value), c.text) << c.value;
  }
}

TEST(ValueQuoting, FindsTheEndOfAQuotedValue) {
  struct Case {
    std::string text;
    std::size_t from, end;
  };
  // The end is one past the closing quote: in x='a/b'/y the quote opens at 2 and closes at 6,
  // giving 7. A doubled quote does not close, and without a closing quote the result is the text
  // length.
  for (const Case& c : std::vector<Case>{
           {"'abc' rest", 0, 5},
           {"'a''b'c", 0, 6},
           {"x='a/b'/y", 2, 7},
           {"'never closed", 0, 13},
           {"'ends in doubled''", 0, 18},
           {"'", 0, 1},
       }) {
    EXPECT_EQ(end_of_quoted(c.text, c.from), c.end) << c.text;
  }
}

}  // namespace
}  // namespace brenvik::drivers
