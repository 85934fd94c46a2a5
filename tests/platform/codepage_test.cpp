/*
 * Converts between the 1252 ("ANSI") and 850 ("OEM") byte charts and UTF-8, and checks the results
 * against Unicode values. The early tests establish that both charts are total and one-to-one,
 * which the round-trip tests then depend on. Direct OEM/ANSI conversion is compared with a slow
 * scan of the charts, so an error in the fast lookup cannot hide behind itself. The UTF-8 decoding
 * tests pin down the two failure counters: characters that the target chart lacks, and bytes that
 * are not valid UTF-8.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace brenvik::platform {
namespace {

// The count-and-character constructor keeps byte 0 as a one-character string; building from a C
// string would give an empty one.
std::string byte_string(int b) { return std::string(1, static_cast<char>(b)); }

// All 256 values must survive, including the five that 1252 leaves undefined, so stored text can
// go to UTF-8 and back without loss.
TEST(Codepage, Every1252ByteSurvivesUtf8) {
  for (int b = 0; b < 256; ++b) {
    const std::string utf8 = cp1252_to_utf8(byte_string(b));
    const Utf8Result back = utf8_to_cp1252(utf8);
    EXPECT_TRUE(back.exact()) << "byte " << b;
    EXPECT_EQ(back.text, byte_string(b)) << "byte " << b;
  }
}

TEST(Codepage, Every850ByteSurvivesUtf8) {
  for (int b = 0; b < 256; ++b) {
    const Utf8Result back = utf8_to_cp850(cp850_to_utf8(byte_string(b)));
    EXPECT_TRUE(back.exact()) << "byte " << b;
    EXPECT_EQ(back.text, byte_string(b)) << "byte " << b;
  }
}

// Uniqueness is what makes a reverse lookup well defined: if two bytes shared a code point, one of
// them could not survive the round trip. Starting b at a + 1 visits each pair once.
TEST(Codepage, ChartsAreOneToOne) {
  for (int a = 0; a < 256; ++a) {
    for (int b = a + 1; b < 256; ++b) {
      ASSERT_NE(cp1252_to_unicode(a), cp1252_to_unicode(b)) << a << " " << b;
      ASSERT_NE(cp850_to_unicode(a), cp850_to_unicode(b)) << a << " " << b;
    }
  }
}

TEST(Codepage, LandmarkEntries) {
  struct Case {
    bool oem;
    unsigned char byte;
    char32_t code_point;
  };
  // The undefined 1252 bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the C1 controls of the same
  // number, which keeps the chart total. The same byte can differ by chart: 0x80 is the euro sign
  // in 1252 but C cedilla in 850.
  const std::vector<Case> cases = {
      {false, 0x41, U'A'},      {false, 0x80, U'\u20AC'}, {false, 0x81, U'\u0081'},
      {false, 0x8D, U'\u008D'}, {false, 0x8F, U'\u008F'}, {false, 0x90, U'\u0090'},
      {false, 0x9D, U'\u009D'}, {false, 0x8A, U'\u0160'}, {false, 0x92, U'\u2019'},
      {false, 0x9F, U'\u0178'}, {false, 0xA0, U'\u00A0'}, {false, 0xE9, U'\u00E9'},
      {false, 0xFF, U'\u00FF'}, {true, 0x41, U'A'},       {true, 0x80, U'\u00C7'},
      {true, 0x81, U'\u00FC'},  {true, 0x82, U'\u00E9'},  {true, 0x9B, U'\u00F8'},
      {true, 0xC4, U'\u2500'},  {true, 0xD5, U'\u0131'},  {true, 0xE1, U'\u00DF'},
      {true, 0xFF, U'\u00A0'},
  };
  for (const Case& c : cases) {
    const char32_t got = c.oem ? cp850_to_unicode(c.byte) : cp1252_to_unicode(c.byte);
    EXPECT_EQ(static_cast<std::uint32_t>(got), static_cast<std::uint32_t>(c.code_point))
        << (c.oem ? "850 " : "1252 ") << int(c.byte);
  }
  // The euro sign is U+20AC, which needs three UTF-8 bytes, while e acute, U+00E9, needs two.
  EXPECT_EQ(cp1252_to_utf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(cp850_to_utf8("\x82"), "\xC3\xA9");
}

TEST(Codepage, OemAnsiSpotChecks) {
  struct Case {
    char oem;
    char ansi;
  };
  const std::vector<Case> cases = {
      {'\x82', '\xE9'},  // e acute
      {'\xE1', '\xDF'},  // sharp s
      {'\x81', '\xFC'},  // u diaeresis
      {'\x80', '\xC7'},  // C cedilla
      {'\x9B', '\xF8'},  // o slash
      {'\xFF', '\xA0'},  // no-break space
  };
  for (const Case& c : cases) {
    // The cast to unsigned char makes a failure print 130 for 0x82 rather than a negative number
    // where char is signed.
    EXPECT_EQ(oem_to_ansi(c.oem), c.ansi) << int(static_cast<unsigned char>(c.oem));
    EXPECT_EQ(ansi_to_oem(c.ansi), c.oem) << int(static_cast<unsigned char>(c.ansi));
  }
  // Box drawing has no ANSI form; the euro sign and curly quotes no OEM form.
  EXPECT_EQ(oem_to_ansi('\xC4'), '?');
  // A '?' result alone is ambiguous, since a real question mark converts to '?' as well. The
  // has-query is how a caller tells a replacement from a true match.
  EXPECT_FALSE(oem_has_ansi('\xC4'));
  EXPECT_EQ(ansi_to_oem('\x80'), '?');
  EXPECT_FALSE(ansi_has_oem('\x80'));
  EXPECT_EQ(ansi_to_oem('\x93'), '?');
  // The text overload replaces per character and keeps the length: six bytes in, six out, with
  // only the box-drawing byte lost.
  EXPECT_EQ(oem_to_ansi(std::string_view("Caf\x82 \xC4", 6)), "Caf\xE9 ?");
}

// Against a plain scan of the charts, independent of the reverse index.
bool scan_has(bool into_1252, char32_t cp) {
  for (int b = 0; b < 256; ++b) {
    // The flag names the target chart, so true asks whether the code point can be written in 1252.
    if ((into_1252 ? cp1252_to_unicode(b) : cp850_to_unicode(b)) == cp) return true;
  }
  return false;
}

TEST(Codepage, SharedCharactersRoundTripOemAnsi) {
  // Counted on the OEM side only. The later bound of 128 + 64 demands at least 193 shared
  // characters, so a lookup that knew little beyond ASCII would fail.
  int shared = 0;
  for (int b = 0; b < 256; ++b) {
    const char oem = static_cast<char>(b);
    const bool expected = scan_has(true, cp850_to_unicode(b));
    // Fatal on mismatch, because the branch below relies on the expected answer to choose which
    // conversion result is right.
    ASSERT_EQ(oem_has_ansi(oem), expected) << b;
    if (expected) {
      ++shared;
      const char ansi = oem_to_ansi(oem);
      // Compares meaning rather than bytes: the ANSI byte must stand for the same code point as
      // the OEM byte it came from.
      EXPECT_EQ(cp1252_to_unicode(static_cast<unsigned char>(ansi)), cp850_to_unicode(b)) << b;
      EXPECT_EQ(ansi_to_oem(ansi), oem) << b;
    } else {
      EXPECT_EQ(oem_to_ansi(oem), '?') << b;
    }
  }
  // The opposite direction is walked separately because ANSI bytes without an OEM form, such as
  // the euro sign, are not reached by the first loop.
  for (int b = 0; b < 256; ++b) {
    const char ansi = static_cast<char>(b);
    const bool expected = scan_has(false, cp1252_to_unicode(b));
    ASSERT_EQ(ansi_has_oem(ansi), expected) << b;
    if (expected) {
      EXPECT_EQ(oem_to_ansi(ansi_to_oem(ansi)), ansi) << b;
    }
  }
  // All of ASCII and most of Latin-1's letters are shared.
  EXPECT_GT(shared, 128 + 64);
  for (int b = 0; b < 0x80; ++b) {
    EXPECT_EQ(oem_to_ansi(static_cast<char>(b)), static_cast<char>(b));
    EXPECT_EQ(ansi_to_oem(static_cast<char>(b)), static_cast<char>(b));
  }
}

TEST(Codepage, InPlaceConversionOfARecordBuffer) {
  // There is no terminating NUL, so the conversion has to work from the array's size. Both charts
  // use one byte per character, so the eight bytes stay eight and can be overwritten where they
  // are.
  char record[] = {'M', '\x81', 'l', 'l', 'e', 'r', ' ', '\xE1'};
  oem_to_ansi_in_place(record);
  EXPECT_EQ(std::string(record, sizeof record), "M\xFCller \xDF");
  ansi_to_oem_in_place(record);
  EXPECT_EQ(std::string(record, sizeof record), "M\x81ller \xE1");
}

TEST(Codepage, Utf8ToCp1252ReportsWhatItReplaces) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string text;
    std::size_t unmappable;
    std::size_t malformed;
  };
  // Each '?' in the output is counted exactly once, as unmappable or malformed. A truncated but
  // well-begun sequence costs one: E2 82 before 'A' gives "?A". Where the second byte is already
  // impossible, every byte counts: in E0 80 AF the 80 cannot follow E0, so the lead and both
  // leftovers give three. The split literals such as "\xC3" "A" keep the letter from being read as
  // part of the hex escape.
  const std::vector<Case> cases = {
      {"ascii", "abc", "abc", 0, 0},
      {"empty", "", "", 0, 0},
      {"euro and accents", "\xE2\x82\xAC \xC3\xA9\xC3\xBF", "\x80 \xE9\xFF", 0, 0},
      {"C1 control of an undefined byte", "\xC2\x81", "\x81", 0, 0},
      {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3), 0, 0},
      {"CJK not in chart", "x\xE6\x97\xA5y", "x?y", 1, 0},
      {"emoji not in chart", "\xF0\x9F\x98\x80", "?", 1, 0},
      {"lone continuation", "a\x80z", "a?z", 0, 1},
      {"two lone continuations", "\x80\xBF", "??", 0, 2},
      {"truncated at end", "a\xC3", "a?", 0, 1},
      {"truncated 3-byte before ASCII", "\xE2\x82" "A", "?A", 0, 1},
      {"truncated 4-byte at end", "\xF0\x9F\x98", "?", 0, 1},
      {"overlong 2-byte slash", "\xC0\xAF", "??", 0, 2},
      {"overlong 3-byte", "\xE0\x80\xAF", "???", 0, 3},
      {"overlong 4-byte", "\xF0\x80\x80\xAF", "????", 0, 4},
      {"surrogate", "\xED\xA0\x80", "???", 0, 3},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????", 0, 4},
      {"invalid lead F5", "\xF5", "?", 0, 1},
      {"lead then ASCII", "\xC3" "A", "?A", 0, 1},
  };
  for (const Case& c : cases) {
    const Utf8Result r = utf8_to_cp1252(c.utf8);
    EXPECT_EQ(r.text, c.text) << c.name;
    EXPECT_EQ(r.unmappable, c.unmappable) << c.name;
    EXPECT_EQ(r.malformed, c.malformed) << c.name;
    // A result is exact only when both counters are zero, so one call tells whether the text can
    // be converted back.
    EXPECT_EQ(r.exact(), c.unmappable == 0 && c.malformed == 0) << c.name;
  }
}

TEST(Codepage, Utf8ToCp850UsesTheOemChart) {
  // E2 94 80 decodes to U+2500, which 850 holds at 0xC4. In 1252 the same input would count as
  // unmappable, so this shows that the chart is really switched.
  Utf8Result r = utf8_to_cp850("\xC3\xA9\xE2\x94\x80");  // e acute, box horizontal
  EXPECT_EQ(r.text, "\x82\xC4");
  EXPECT_TRUE(r.exact());
  r = utf8_to_cp850("\xE2\x82\xAC");  // euro: not in 850
  EXPECT_EQ(r.text, "?");
  EXPECT_EQ(r.unmappable, 1u);
}

}  // namespace
}  // namespace brenvik::platform
