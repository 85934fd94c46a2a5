/*
 * Checks both directions of a driver string: build_driver_string writes out the options that
 * differ from their defaults, and parse_driver_string reads such text back into variables.
 * OptionVars holds the variables and make_option_list lays an OptionList over them, so parsing
 * through the list changes the variables and building reads their present values. The tests are
 * tables whose Change functions set up a state. For parsing, the same kind of function is applied
 * to a second, fresh set of variables, and expect_same_values compares the two.
 */
#include "drivers/base/driver_string.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "drivers/base/option_fixture.h"
#include "drivers/base/switch_parser.h"

namespace brenvik::drivers {
namespace {

using testing::OptionVars;
using Change = std::function<void(OptionVars&, OptionList&)>;
using Fault = DriverStringFault;

// These write the fields directly, so an expected state does not depend on the parser under test.
// The owner goes through assign_string and the other two through assign_cstring, because they are
// stored differently.
void set_owner(OptionVars& v, std::string_view t) { runtime::assign_string(v.owner.field, t); }
void set_eor(OptionVars& v, std::string_view t) { runtime::assign_cstring(v.end_of_record.field, t); }
void set_note(OptionVars& v, std::string_view t) { runtime::assign_cstring(v.note.field, t); }

// Takes the lists as well as the variables because the suffix of NOTE is kept in the list. find()
// is dereferenced unchecked, so both lists must contain NOTE.
void expect_same_values(const OptionVars& a, const OptionList& la, const OptionVars& b,
                        const OptionList& lb, const std::string& where) {
  EXPECT_EQ(a.buffers, b.buffers) << where;
  EXPECT_EQ(a.quickscan, b.quickscan) << where;
  EXPECT_EQ(a.clip, b.clip) << where;
  EXPECT_EQ(a.nolock, b.nolock) << where;
  EXPECT_EQ(a.tab, b.tab) << where;
  EXPECT_EQ(a.pair_first, b.pair_first) << where;
  EXPECT_EQ(a.pair_second, b.pair_second) << where;
  EXPECT_EQ(a.end_of_record_text(), b.end_of_record_text()) << where;
  EXPECT_EQ(a.owner_text(), b.owner_text()) << where;
  EXPECT_EQ(a.note_text(), b.note_text()) << where;
  EXPECT_EQ(la.find("NOTE")->suffix, lb.find("NOTE")->suffix) << where;
}

// ---- building ---------------------------------------------------------------

struct BuildCase {
  // One table serves two tests: what is written, and whether reading it back gives the same
  // values. Set reads_back to false for a form that the parser reports as a fault.
  std::string what;
  Change change;
  std::string expected;
  bool reads_back = true;
};

// Quoting follows from what the parser would misread: a blank, a quote, a separator or an empty
// text needs quotes, and a quote inside is doubled, so O'Brien becomes 'O''Brien'. A marked text
// differs: it may hold the separator bare but needs quotes around a [, which would otherwise start
// its suffix.
std::vector<BuildCase> build_cases() {
  return {
      {"all at their defaults", [](OptionVars&, OptionList&) {}, ""},
      {"a text set back to its default",
       [](OptionVars& v, OptionList&) { set_eor(v, "13,10"); }, ""},
      {"bare boolean set", [](OptionVars& v, OptionList&) { v.nolock = 1; }, "/NOLOCK "},
      {"boolean on", [](OptionVars& v, OptionList&) { v.quickscan = 1; }, "/QUICKSCAN=ON "},
      {"boolean off", [](OptionVars& v, OptionList&) { v.clip = 0; }, "/CLIP=OFF "},
      {"unsigned", [](OptionVars& v, OptionList&) { v.buffers = 4294967295u; },
       "/BUFFERS=4294967295 "},
      {"negative short", [](OptionVars& v, OptionList&) { v.tab = -100; }, "/TAB=-100 "},
      {"pair",
       [](OptionVars& v, OptionList&) {
         v.pair_first = 2;
         v.pair_second = -5;
       },
       "/PAIR=2,-5 "},
      // Only the second number differs: the name alone is written, which
      // reads back as a switch without a value.
      {"pair, second only", [](OptionVars& v, OptionList&) { v.pair_second = 5; }, "/PAIR", false},
      {"plain text", [](OptionVars& v, OptionList&) { set_eor(v, "1,10"); }, "/ENDOFRECORD=1,10 "},
      {"text with a quote", [](OptionVars& v, OptionList&) { set_owner(v, "O'Brien"); },
       "/OWNER='O''Brien' "},
      {"text with a blank", [](OptionVars& v, OptionList&) { set_owner(v, "a b"); },
       "/OWNER='a b' "},
      {"text with leading blanks", [](OptionVars& v, OptionList&) { set_eor(v, "  x"); },
       "/ENDOFRECORD='  x' "},
      {"empty text over a default", [](OptionVars& v, OptionList&) { set_eor(v, ""); },
       "/ENDOFRECORD='' "},
      {"text with the separator", [](OptionVars& v, OptionList&) { set_eor(v, "/data/x"); },
       "/ENDOFRECORD='/data/x' "},
      {"marked text with a suffix",
       [](OptionVars& v, OptionList& l) {
         // The suffix is set under "note" and written with /NOTE, so names in the list are found
         // regardless of case.
         set_note(v, "abc");
         l.set_suffix("note", "KB");
       },
       "/NOTE=abc [KB]"},
      {"marked text without a suffix", [](OptionVars& v, OptionList&) { set_note(v, "abc"); },
       "/NOTE=abc "},
      {"marked text with [", [](OptionVars& v, OptionList&) { set_note(v, "a[b"); },
       "/NOTE='a[b' "},
      {"marked text with the separator", [](OptionVars& v, OptionList&) { set_note(v, "a/b"); },
       "/NOTE=a/b "},
      {"several, in name order with the marked text last",
       [](OptionVars& v, OptionList& l) {
         // Set in an order unlike the output on purpose of the comparison. NOTE has to come last
         // because its value may contain a bare separator: in "/NOTE=n /TAB=4" the parser could
         // not tell the next switch from the text.
         set_note(v, "n");
         l.set_suffix("NOTE", "s");
         v.tab = 4;
         v.quickscan = 1;
         v.nolock = 1;
         v.buffers = 10;
       },
       "/BUFFERS=10 /NOLOCK /QUICKSCAN=ON /TAB=4 /NOTE=n [s]"},
  };
}

TEST(BuildDriverString, WritesOnlyWhatDiffersInItsForm) {
  for (const BuildCase& c : build_cases()) {
    OptionVars v;
    OptionList list = make_option_list(v);
    // Applied after the list was made, which works because the list refers to the variables. A
    // suffix change needs the list to exist anyway.
    c.change(v, list);
    EXPECT_EQ(build_driver_string(list), c.expected) << c.what;
  }
}

TEST(BuildDriverString, ReadsBackToTheSameValues) {
  for (const BuildCase& c : build_cases()) {
    if (!c.reads_back) continue;
    OptionVars written;
    OptionList written_list = make_option_list(written);
    c.change(written, written_list);
    const std::string text = build_driver_string(written_list);

    // A second set starts at the defaults, so a value missing from the text shows up as a
    // difference from the written set.
    OptionVars read;
    OptionList read_list = make_option_list(read);
    const DriverStringReport report = parse_driver_string(read_list, text);
    // front() is reached only when there is a message, as calling it on an empty list would be
    // undefined.
    EXPECT_TRUE(report.ok()) << c.what << ": " << text << " -> "
                             << (report.ok() ? "" : report.messages.front().text);
    expect_same_values(written, written_list, read, read_list, c.what + ": " + text);
  }
}

TEST(BuildDriverString, IntoABufferThatMustHoldTextAndNul) {
  OptionVars v;
  const OptionList list = make_option_list(v);
  v.nolock = 1;  // "/NOLOCK " is 8 characters
  std::array<char, 9> fits;
  // Filled with a visible mark so that the terminator has to come from the function; zeros left in
  // the array would hide its absence.
  fits.fill('#');
  EXPECT_TRUE(build_driver_string(list, fits));
  EXPECT_EQ(std::string(fits.data()), "/NOLOCK ");

  std::array<char, 12> small;
  small.fill('#');
  // Eight bytes hold the text but not its terminator, so the call has to refuse. The array is
  // longer than the span so that a write past the end lands in bytes the test can inspect.
  EXPECT_FALSE(build_driver_string(list, std::span<char>(small.data(), 8)));
  EXPECT_EQ(std::string(small.data(), 8), std::string(8, '\0')) << "cleared, nothing written";
  EXPECT_EQ(std::string(small.data() + 8, 4), "####") << "nothing past the given size";
}

// ---- parsing ----------------------------------------------------------------

struct ParseCase {
  // A case without faults belongs in the first parse test, which expects ok(); cases with faults,
  // or where the parse stops early, are in the second.
  std::string text;
  Change expected_change;              // applied to fresh variables: what the parse must give
  std::vector<Fault> faults = {};
};

TEST(ParseDriverString, SetsTheVariables) {
  // Between them these cases show the loose spots of the grammar: blanks and tabs around names,
  // equals signs and values are dropped, letter case is ignored, the first separator may be
  // missing, and a following switch needs no blank before it.
  for (const ParseCase& c : std::vector<ParseCase>{
           {"", [](OptionVars&, OptionList&) {}},
           {"/", [](OptionVars&, OptionList&) {}},
           {"/QUICKSCAN=on /TAB=4",
            [](OptionVars& v, OptionList&) {
              v.quickscan = 1;
              v.tab = 4;
            }},
           {"  /clip = off  ", [](OptionVars& v, OptionList&) { v.clip = 0; }},
           {"\t/Clip=Off\t", [](OptionVars& v, OptionList&) { v.clip = 0; }},
           {"/NOLOCK\t/TAB\t=\t3\t/CLIP=OFF",
            [](OptionVars& v, OptionList&) {
              v.nolock = 1;
              v.tab = 3;
              v.clip = 0;
            }},
           {"BUFFERS=3", [](OptionVars& v, OptionList&) { v.buffers = 3; }},
           {"/BUFFERS=3/TAB=2",
            [](OptionVars& v, OptionList&) {
              v.buffers = 3;
              v.tab = 2;
            }},
           {"/NoLock", [](OptionVars& v, OptionList&) { v.nolock = 1; }},
           {"/NOLOCK/BUFFERS=7",
            [](OptionVars& v, OptionList&) {
              v.nolock = 1;
              v.buffers = 7;
            }},
           {"/TAB=-32768", [](OptionVars& v, OptionList&) { v.tab = -32768; }},
           {"/BUFFERS=4294967295", [](OptionVars& v, OptionList&) { v.buffers = 4294967295u; }},
           {"/OWNER=12345678", [](OptionVars& v, OptionList&) { set_owner(v, "12345678"); }},
           {"/OWNER='a b'   ", [](OptionVars& v, OptionList&) { set_owner(v, "a b"); }},
           {"/OWNER='it''s'", [](OptionVars& v, OptionList&) { set_owner(v, "it's"); }},
           {"/ENDOFRECORD=1,10", [](OptionVars& v, OptionList&) { set_eor(v, "1,10"); }},
           {"/ENDOFRECORD='/a/b' /TAB=1",
            [](OptionVars& v, OptionList&) {
              // Separators inside quotes belong to the value; only the one after the closing quote
              // starts /TAB.
              set_eor(v, "/a/b");
              v.tab = 1;
            }},
           {"/ENDOFRECORD=" + std::string(40, 'e'),
            [](OptionVars& v, OptionList&) { set_eor(v, std::string(40, 'e')); }},
           {"/PAIR=2,5",
            [](OptionVars& v, OptionList&) {
              v.pair_first = 2;
              v.pair_second = 5;
            }},
           {"/PAIR=0", [](OptionVars&, OptionList&) {}},
           {"/PAIR=0,7 /TAB=1",
            [](OptionVars& v, OptionList&) {
              // A first number of 0 makes the second optional: "/PAIR=0" is accepted alone, while
              // "/PAIR=2" in the next test is reported as MissingValue. Here the second number is
              // given and stored all the same.
              v.pair_second = 7;
              v.tab = 1;
            }},
           {"/NOTE=abc [KB]",
            [](OptionVars& v, OptionList& l) {
              // The blank before the bracket ends the value, and the brackets themselves are not
              // stored: the text is "abc" and the suffix "KB".
              set_note(v, "abc");
              l.set_suffix("NOTE", "KB");
            }},
           {"/NOTE=a/b", [](OptionVars& v, OptionList&) { set_note(v, "a/b"); }},
       }) {
    OptionVars got;
    OptionList got_list = make_option_list(got);
    const DriverStringReport report = parse_driver_string(got_list, c.text);
    EXPECT_TRUE(report.ok()) << c.text << ": " << (report.ok() ? "" : report.messages[0].text);

    // Built from defaults in its own list, so a parse that touches a variable the case does not
    // name fails as well.
    OptionVars want;
    OptionList want_list = make_option_list(want);
    c.expected_change(want, want_list);
    expect_same_values(want, want_list, got, got_list, c.text);
  }
}

TEST(ParseDriverString, ReportsBadValuesAndGoesOn) {
  // Limits are tried one step beyond: 4294967296 for the unsigned, 32768 for the short, 41
  // characters where 40 fit. Length is judged after doubled quotes are reduced: 'O''Brien''s'
  // stands for O'Brien's, which is 9 characters against a limit of 8.
  for (const ParseCase& c : std::vector<ParseCase>{
           {"/TAB= /BUFFERS=4", [](OptionVars& v, OptionList&) { v.buffers = 4; },
            {Fault::NoValue}},
           {"/QUICKSCAN", [](OptionVars&, OptionList&) {}, {Fault::NoValue}},
           {"/QUICKSCAN=maybe /TAB=3", [](OptionVars& v, OptionList&) { v.tab = 3; },
            {Fault::IncorrectValue}},
           {"/BUFFERS=12x", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/BUFFERS=-1", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/BUFFERS=4294967296", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/BUFFERS=99999999999999999999999", [](OptionVars&, OptionList&) {},
            {Fault::IncorrectValue}},
           {"/TAB=32768", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/TAB=-", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/TAB='4'", [](OptionVars&, OptionList&) {}, {Fault::IncorrectValue}},
           {"/PAIR=2", [](OptionVars& v, OptionList&) { v.pair_first = 2; },
            {Fault::MissingValue}},
           {"/PAIR=2, /TAB=1",
            [](OptionVars& v, OptionList&) {
              // The first number is stored before the second is looked at, so a PAIR can be half
              // applied: 2 is kept, the empty text after the comma gives MissingValue, and /TAB is
              // still read.
              v.pair_first = 2;
              v.tab = 1;
            },
            {Fault::MissingValue}},
           {"/PAIR=2,x", [](OptionVars& v, OptionList&) { v.pair_first = 2; },
            {Fault::IncorrectValue}},
           {"/OWNER=123456789 /TAB=1", [](OptionVars& v, OptionList&) { v.tab = 1; },
            {Fault::ValueTooLong}},
           {"/OWNER='O''Brien''s'", [](OptionVars&, OptionList&) {}, {Fault::ValueTooLong}},
           {"/ENDOFRECORD=" + std::string(41, 'e'), [](OptionVars&, OptionList&) {},
            {Fault::ValueTooLong}},
           {"/TAB=x /CLIP=no /OWNER=too_long_9",
            [](OptionVars&, OptionList&) {},
            {Fault::IncorrectValue, Fault::IncorrectValue, Fault::ValueTooLong}},
           // An unknown switch ends the parse: what follows is not applied.
           {"/TAB=3 /BOGUS=1 /BUFFERS=4", [](OptionVars& v, OptionList&) { v.tab = 3; },
            {Fault::UnknownSwitch}},
           {"/TABS=3", [](OptionVars&, OptionList&) {}, {Fault::UnknownSwitch}},
           // A bare boolean takes no value; what follows it is read as a name.
           {"/NOLOCK=0", [](OptionVars& v, OptionList&) { v.nolock = 1; }, {Fault::UnknownSwitch}},
           // No name ends the parse without a message.
           {"//TAB=3", [](OptionVars&, OptionList&) {}},
           {"/=3 /TAB=3", [](OptionVars&, OptionList&) {}},
       }) {
    OptionVars got;
    OptionList got_list = make_option_list(got);
    const DriverStringReport report = parse_driver_string(got_list, c.text);
    std::vector<Fault> faults;
    // Compares the kinds in the order they were reported, so three bad switches must give three
    // faults; the wording is left to the next test.
    for (const DriverStringMessage& m : report.messages) faults.push_back(m.fault);
    EXPECT_EQ(faults, c.faults) << c.text;

    OptionVars want;
    OptionList want_list = make_option_list(want);
    c.expected_change(want, want_list);
    expect_same_values(want, want_list, got, got_list, c.text);
    // Checked for rejected values too, since an overlong text must be refused without first being
    // copied over its neighbours.
    EXPECT_TRUE(got.guards_intact()) << c.text;
  }
}

TEST(ParseDriverString, MessageTexts) {
  // Messages repeat the switch name as the user typed it, "Bogus" or "QuickScan", and not the
  // spelling in the list. Faults of form begin with "Poorly formed driver string.", while a value
  // that was read but not used ends with "Value ignored".
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"/Bogus=1", "Poorly formed driver string.  Bogus is not a valid switch"},
           {"/TAB=", "Poorly formed driver string.  TAB has no value"},
           {"/PAIR=1", "Poorly formed driver string.  PAIR has missing value"},
           {"/QuickScan=maybe", "QuickScan has an incorrect value of maybe.  Value ignored"},
           {"/BUFFERS=1 2", "BUFFERS has an incorrect value of 1 2.  Value ignored"},
           {"/OWNER=123456789", "OWNER has a value longer than 8 characters.  Value ignored"},
           {"/NOTE=" + std::string(12, 'n'),
            "NOTE has a value longer than 11 characters.  Value ignored"},
       }) {
    OptionVars v;
    OptionList list = make_option_list(v);
    const DriverStringReport report = parse_driver_string(list, c.text);
    // An assertion that ends the test, because the next line reads messages[0].
    ASSERT_EQ(report.messages.size(), 1u) << c.text;
    EXPECT_EQ(report.messages[0].text, c.message) << c.text;
  }
}

TEST(ParseDriverString, SuffixIsEmptiedWhenAbsent) {
  OptionVars v;
  OptionList list = make_option_list(v);
  // Left over from before the parse. A NOTE without brackets has to empty it, otherwise the new
  // text would be joined to an old suffix.
  list.set_suffix("NOTE", "old");
  EXPECT_TRUE(parse_driver_string(list, "/NOTE=x").ok());
  EXPECT_EQ(list.find("NOTE")->suffix, "");
  // Without a closing bracket the suffix runs to the end of the string and is still accepted.
  EXPECT_TRUE(parse_driver_string(list, "/NOTE=y [unclosed").ok());
  EXPECT_EQ(list.find("NOTE")->suffix, "unclosed");
  EXPECT_EQ(v.note_text(), "y");
}

// Malformed and random strings: whatever the parse makes of them, it never
// writes outside a variable and leaves every CSTRING terminated. Run under
// AddressSanitizer this also covers reads past the string.
TEST(ParseDriverString, MalformedStringsNeverOverrun) {
  // Hand-picked ends and edges: quotes and brackets that never close, commas with nothing between
  // them, and values far over the limit. Zero bytes are added with std::string(1, '\0') because a
  // plain literal would be cut short there.
  std::vector<std::string> texts = {
      "=", "'", "''", "[", "]", "[[[", ",,,", "/'", "/OWNER='", "/OWNER=''''''''''''''''''''",
      "/NOTE=[", "/NOTE=x[", "/NOTE='[", "/PAIR=,", "/PAIR=1,,", "/PAIR=1,2,3", "/PAIR=,5",
      "/ENDOFRECORD='" + std::string(100, '\'') + "'", "/OWNER=" + std::string(1000, 'x'),
      std::string(1, '\0') + "/TAB=1", "/TAB=1" + std::string(1, '\0'),
      "/OWNER=a" + std::string(1, '\0') + "b",
  };
  // A fixed seed with plain remainders gives the same 3000 strings on each run and with each
  // standard library, so a failing text can be found again. The standard's distribution classes
  // would not promise that.
  std::mt19937 random(20240611);
  // Made of the grammar's own characters and the letters of several switch names, so some random
  // strings get past name lookup and into the value code.
  const std::string alphabet = "/= '[],-1aNOTEPAIRTABOWNER\t";
  for (int n = 0; n < 3000; ++n) {
    std::string t;
    // Gives 0 to 39 characters, so the empty string can occur.
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
    texts.push_back(std::move(t));
  }
  for (const std::string& text : texts) {
    // New variables for each text, so damaged guard bytes point to the string being parsed and not
    // to an earlier one.
    OptionVars v;
    OptionList list = make_option_list(v);
    (void)parse_driver_string(list, text);
    ASSERT_TRUE(v.guards_intact()) << text;
    ASSERT_TRUE(v.cstrings_terminated()) << text;
    // Walks the same text with a callback that does nothing, so the splitting code also runs over
    // the switches that follow the point where the full parse would have stopped.
    for_each_switch(text, [](std::string_view, std::optional<std::string_view>, std::string*) {});
  }
}

}  // namespace
}  // namespace brenvik::drivers
