/*
 * Builds option lists over plain variables and checks what they store at declaration, which
 * declarations they turn down, and when a variable counts as still holding its default. The first
 * and last tests use the fixture's list, while the refusal test declares options over its own
 * locals. A list works on the caller's variables and not on copies, so a change made after the
 * list is built shows in the comparison, and the variables have to outlive the list.
 */
#include "drivers/base/option_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drivers/base/option_fixture.h"

namespace brenvik::drivers {
namespace {

using testing::OptionVars;

TEST(OptionList, KeepsUpperCaseNamesSortedWithTheirDefaults) {
  OptionVars v;
  const OptionList list = make_option_list(v);
  std::vector<std::string> names;
  for (const OptionRecord& r : list.records()) names.push_back(r.name);
  EXPECT_EQ(names, (std::vector<std::string>{"BUFFERS", "CLIP", "ENDOFRECORD", "NOLOCK", "NOTE",
                                             "OWNER", "PAIR", "QUICKSCAN", "TAB"}));
  EXPECT_EQ(list.separator(), '/');

  struct Case {
    std::string name;
    OptionKind kind;
    std::string default_text;
  };
  // Lookups ignore case, and the default is kept as text for each kind: a flag becomes 1 or 0, and
  // a pair of shorts is one ShortNumber record with its two values joined by a comma.
  for (const Case& c : std::vector<Case>{
           {"buffers", OptionKind::UnsignedNumber, "0"},
           {"Clip", OptionKind::Boolean, "1"},
           {"QUICKSCAN", OptionKind::Boolean, "0"},
           {"tab", OptionKind::ShortNumber, "8"},
           {"pair", OptionKind::ShortNumber, "0,0"},
           {"EndOfRecord", OptionKind::CString, "13,10"},
           {"owner", OptionKind::String, ""},
       }) {
    const OptionRecord* r = list.find(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->kind, c.kind) << c.name;
    EXPECT_EQ(r->default_text, c.default_text) << c.name;
  }
  EXPECT_EQ(list.find("TABS"), nullptr);
  EXPECT_EQ(list.find(""), nullptr);
  EXPECT_TRUE(list.find("NOLOCK")->bare());
  EXPECT_FALSE(list.find("CLIP")->bare());
  // The fixture passes no such marker for Pair; declaring a pair sets it by itself.
  EXPECT_TRUE(list.find("PAIR")->no_plain_value);
}

TEST(OptionList, RefusesDeclarationsThatCouldNeverWork) {
  std::uint8_t flag = 0;
  std::int16_t number = 0;
  // Four bytes hold a STRING of four characters but a CSTRING of only three, as the NUL needs a
  // byte: 1234 fits the first and is refused by the second.
  char text[4] = {};
  const std::string name30(30, 'N');
  struct Case {
    std::string what;
    std::function<void(OptionList&)> add;
  };
  for (const Case& c : std::vector<Case>{
           {"name of 31 characters", [&](OptionList& l) { l.add_short(name30 + "X", number, 0); }},
           {"empty name", [&](OptionList& l) { l.add_short("", number, 0); }},
           {"name with a blank", [&](OptionList& l) { l.add_short("TAB SIZE", number, 0); }},
           {"name with =", [&](OptionList& l) { l.add_short("TAB=", number, 0); }},
           {"name with the separator", [&](OptionList& l) { l.add_short("A/B", number, 0); }},
           {"duplicate in another case", [&](OptionList& l) { l.add_short("existing", number, 0); }},
           {"on text of 7", [&](OptionList& l) { l.add_bool("B", "ENABLED", "OFF", flag, false); }},
           {"off text of 7", [&](OptionList& l) { l.add_bool("B", "ON", "DISABLE", flag, false); }},
           {"STRING of size 0",
            [&](OptionList& l) { l.add_string("S", std::span<char>(text, 0), ""); }},
           {"CSTRING of size 0",
            [&](OptionList& l) { l.add_cstring("S", std::span<char>(text, 0), ""); }},
           {"default too long for STRING(4)",
            [&](OptionList& l) { l.add_string("S", text, "12345"); }},
           {"default too long for CSTRING(4)",
            [&](OptionList& l) { l.add_cstring("S", text, "1234"); }},
       }) {
    // Each case starts with one option in place, which gives the duplicate something to collide
    // with and lets a size of 1 prove that the refused declaration left the list as it was.
    OptionList list;
    list.add_short("EXISTING", number, 0);
    EXPECT_THROW(c.add(list), std::invalid_argument) << c.what;
    EXPECT_EQ(list.records().size(), 1u) << c.what << ": nothing may be added";
  }

  // These sit just inside the limits tried above: a name of 30 characters, an on text of 6, and
  // defaults that exactly fill their variables.
  OptionList list;
  EXPECT_NO_THROW(list.add_short(name30, number, 0));
  EXPECT_NO_THROW(list.add_bool("B", "ENABLE", "OFF", flag, false));
  EXPECT_NO_THROW(list.add_string("S", text, "1234"));
  EXPECT_NO_THROW(list.add_cstring("C", text, "123"));
}

TEST(OptionList, ComparesValuesWithDefaultsByKind) {
  struct Case {
    std::string option;
    std::function<void(OptionVars&)> change;
    bool still_default;
  };
  // A STRING is padded with blanks, so three blanks equal its empty default, while the trailing
  // blank in a CSTRING makes a different value. For a pair, one changed half is enough.
  for (const Case& c : std::vector<Case>{
           {"CLIP", [](OptionVars&) {}, true},
           {"CLIP", [](OptionVars& v) { v.clip = 0; }, false},
           {"CLIP", [](OptionVars& v) { v.clip = 7; }, true},  // any nonzero flag is on
           {"BUFFERS", [](OptionVars& v) { v.buffers = 1; }, false},
           {"TAB", [](OptionVars& v) { v.tab = -8; }, false},
           {"PAIR", [](OptionVars& v) { v.pair_second = 1; }, false},
           {"OWNER", [](OptionVars& v) { runtime::assign_string(v.owner.field, "   "); }, true},
           {"OWNER", [](OptionVars& v) { runtime::assign_string(v.owner.field, "x"); }, false},
           {"ENDOFRECORD",
            [](OptionVars& v) { runtime::assign_cstring(v.end_of_record.field, "13,10 "); }, false},
       }) {
    OptionVars v;
    const OptionList list = make_option_list(v);
    c.change(v);
    EXPECT_EQ(is_default(*list.find(c.option)), c.still_default) << c.option;
  }
}

}  // namespace
}  // namespace brenvik::drivers
