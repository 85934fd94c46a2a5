/*
 * Table-driven checks of the two ways a switch reaches a driver: one SEND text, split by
 * parse_send_text and answered through send_switch, and a whole driver string walked by
 * for_each_switch. Driver-string cases pass through collect, which copies each callback into a
 * Switch, and show, which flattens the list so that one string comparison covers names, values,
 * order and count. Handlers have the same signature on both paths, but the answer pointer is null
 * for a driver string and set for a SEND.
 */
#include "drivers/base/switch_parser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brenvik::drivers {
namespace {

using Seen = std::vector<Switch>;

// A switch without a value prints as [A] and one with an empty value as [A=], so an expected
// string can tell the two apart.
std::string show(const Seen& seen) {
  std::string out;
  for (const Switch& s : seen) out += "[" + s.name + (s.value ? "=" + *s.value : "") + "]";
  return out;
}

Seen collect(std::string_view driver_string) {
  Seen seen;
  for_each_switch(driver_string, [&](std::string_view name, std::optional<std::string_view> value,
                                     std::string* answer) {
    EXPECT_EQ(answer, nullptr) << "a driver string has no one to read answers";
    // Name and value arrive as views, so they are copied into strings that outlive the callback. A
    // missing value stays nullopt and does not become an empty string.
    seen.push_back({std::string(name), value ? std::optional<std::string>(*value) : std::nullopt});
  });
  return seen;
}

TEST(SendText, SplitsIntoNameAndValue) {
  struct Case {
    std::string text;
    std::string name;
    std::optional<std::string> value;
  };
  // Blanks around the name and the value are dropped, those inside a value stay, and only the
  // first = splits: A=b=c gives the value b=c.
  for (const Case& c : std::vector<Case>{
           {"QUICKSCAN=on", "QUICKSCAN", "on"},
           {"Recover=10", "Recover", "10"},
           {"  Recover  =   10  ", "Recover", "10"},
           {"FULLBUILD", "FULLBUILD", std::nullopt},
           {"  FULLBUILD \t", "FULLBUILD", std::nullopt},
           {"TCF=", "TCF", ""},
           {"TCF =   ", "TCF", ""},
           {"TCF=/data/a.tcf", "TCF", "/data/a.tcf"},  // no separator in a SEND
           {"Provider=My Provider v1.0", "Provider", "My Provider v1.0"},
           {"Container='a b'", "Container", "a b"},
           {"Container='it''s'", "Container", "it's"},
           {"A=b=c", "A", "b=c"},
           {"", "", std::nullopt},
           {"=x", "", "x"},
       }) {
    const Switch s = parse_send_text(c.text);
    EXPECT_EQ(s.name, c.name) << c.text;
    EXPECT_EQ(s.value, c.value) << c.text;
  }
}

TEST(SendText, HandlerAnswersARequestAndSetsAValue) {
  std::string stored = "OFF";
  // The handler keeps its state in stored, captured by reference, so the order of the calls below
  // matters: OFF is read, ON is set, then ON is read back.
  const SwitchHandler handler = [&](std::string_view name, std::optional<std::string_view> value,
                                    std::string* answer) {
    ASSERT_NE(answer, nullptr);
    if (!same_switch_name(name, "FULLBUILD")) return;
    if (value) {
      stored = same_switch_name(*value, "ON") ? "ON" : "OFF";
    } else {
      *answer = stored;
    }
  };
  EXPECT_EQ(send_switch("FULLBUILD", handler), "OFF");
  EXPECT_EQ(send_switch("fullbuild = on", handler), "");
  EXPECT_EQ(send_switch("FullBuild", handler), "ON");
  EXPECT_EQ(send_switch("QUICKSCAN=on", handler), "");  // unknown to this handler
  EXPECT_EQ(stored, "ON");
}

TEST(DriverString, CallsTheHandlerPerSwitch) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // A slash inside a closed quote does not split. In /C='a'b/D the quote closes after a, so the
  // slash before D splits again.
  for (const Case& c : std::vector<Case>{
           {"", ""},
           {"   ", ""},
           {"/", ""},
           {"/A=1 /B=2", "[A=1][B=2]"},
           {"/FULLBUILD=ON/TCF=x.tcf", "[FULLBUILD=ON][TCF=x.tcf]"},
           {"  /FullBuild = ON   /TCF =  x.tcf  ", "[FullBuild=ON][TCF=x.tcf]"},
           {"\t/A\t=\t1\t/B", "[A=1][B]"},
           {"/A", "[A]"},
           {"/A=", "[A=]"},
           {"/A= /B", "[A=][B]"},
           {"A=1/B", "[A=1][B]"},   // text before the first "/" is a switch
           {"//A///B//", "[A][B]"},  // empty switches are skipped
           {"/=x/B", "[B]"},         // so is one without a name
           {"/Provider=My Provider v1.0 /K=1", "[Provider=My Provider v1.0][K=1]"},
           {"/TCF='/data/x.tcf' /Q=on", "[TCF=/data/x.tcf][Q=on]"},
           {"/C='it''s / here'/D", "[C=it's / here][D]"},
           {"/C='open/D", "[C='open/D]"},  // never closed: runs to the end, kept as written
           {"/C='a'b/D", "[C='a'b][D]"},   // quote not at both ends: kept as written
       }) {
    EXPECT_EQ(show(collect(c.text)), c.expected) << c.text;
  }
}

TEST(SwitchName, ComparesWithoutCase) {
  struct Case {
    std::string a, b;
    bool same;
  };
  // Bytes E9 and C9 are a case pair outside ASCII, so folding only A to Z would fail that row.
  for (const Case& c : std::vector<Case>{
           {"fullbuild", "FULLBUILD", true},
           {"DecimalCheck", "DECIMALCHECK", true},
           {"\xE9t\xE9", "\xC9T\xC9", true},  // Windows-1252 accented letters
           {"FULL", "FULLBUILD", false},
           {"TCF", "TCG", false},
           {"", "", true},
       }) {
    EXPECT_EQ(same_switch_name(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
}

}  // namespace
}  // namespace brenvik::drivers
