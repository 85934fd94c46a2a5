/*
 * Checks reading, editing and validating INI text held in memory. One table of lookups is run
 * against the same sample with LF and with CRLF line ends, and further tests compare the
 * document's exact text before and after set(). The central rule is the round trip: a value that
 * check_entry() accepts must come back unchanged from get(), both from the edited document and
 * from a fresh parse of its text.
 */
#include "runtime/ini_document.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brenvik::runtime {
namespace {

// Packs the awkward forms into one text: a key before any section, blanks around names and values,
// quoted values, duplicates, a line without an equals sign, and a header with text after its
// bracket.
const char* const kSample =
    "; leading comment\n"
    "Orphan=before any section\n"
    "[Initialization]\n"
    "DataPathBRENVIK15 = /data/office/ \n"
    "[Global]\n"
    "Quil=1\n"
    "  defaultprov =  \"ON\"  \n"
    "Quoted=\" padded \"\n"
    "Empty=\n"
    "OnlyQuote=\"\n"
    "Dup=first\n"
    "Dup=second\n"
    ";Commented=yes\n"
    "NoEquals line\n"
    "\tTabbed\t=\tvalue\t\n"
    "[global]\n"
    "Late=ignored\n"
    "  [ Spaced ] trailing text\n"
    "K=v\n";

// An empty optional means the key is not found, which is different from a key that is present with
// an empty value.
struct GetCase {
  std::string section;
  std::string key;
  std::optional<std::string> value;
};

// Shared by the LF and CRLF lookups, so both must give identical answers. Section and key are
// trimmed and matched without regard to case. One surrounding pair of quotes is removed and the
// blanks inside it are kept, but a lone quote is not a pair and stays. An empty section name does
// not reach keys that stand before the first header.
const std::vector<GetCase>& get_cases() {
  static const std::vector<GetCase> cases = {
      {"Initialization", "DataPathBRENVIK15", "/data/office/"},
      {"initialization", "datapathbrenvik15", "/data/office/"},
      {"GLOBAL", "QUIL", "1"},
      {"Global", "DefaultProv", "ON"},
      {"Global", "Quoted", " padded "},
      {"Global", "Empty", ""},
      {"Global", "OnlyQuote", "\""},
      {"Global", "Dup", "first"},
      {"Global", "Tabbed", "value"},
      {" Global ", " Quil ", "1"},
      {"Global", "Commented", std::nullopt},
      {"Global", ";Commented", std::nullopt},
      {"Global", "NoEquals line", std::nullopt},
      {"Global", "Late", std::nullopt},  // only the first [Global] counts
      {"Global", "Orphan", std::nullopt},
      {"Global", "DataPathBRENVIK15", std::nullopt},  // another section's key
      {"Spaced", "K", "v"},
      {"Missing", "Quil", std::nullopt},
      {"", "Orphan", std::nullopt},
  };
  return cases;
}

TEST(IniDocument, Lookup) {
  const IniDocument doc = IniDocument::parse(kSample);
  for (const GetCase& c : get_cases()) {
    EXPECT_EQ(doc.get(c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
  }
}

TEST(IniDocument, LookupInACrlfFile) {
  std::string crlf;
  for (const char* p = kSample; *p != '\0'; ++p) {
    // Inserts a carriage return before each line feed. If the parser left it on the line, values
    // such as "1" would come back with an extra character and fail the shared table.
    if (*p == '\n') crlf += '\r';
    crlf += *p;
  }
  const IniDocument doc = IniDocument::parse(crlf);
  for (const GetCase& c : get_cases()) {
    EXPECT_EQ(doc.get(c.section, c.key), c.value) << "[" << c.section << "] " << c.key;
  }
  EXPECT_EQ(doc.text(), crlf);
}

TEST(IniDocument, TextIsKeptByteForByte) {
  for (const std::string& text :
       {std::string(kSample), std::string("no newline at end"), std::string("\n\n"),
        std::string("mixed\r\nends\nhere\r\n"), std::string("")}) {
    // Parsing must not normalize anything: mixed line ends, a missing final newline and an empty
    // text all come back as given.
    EXPECT_EQ(IniDocument::parse(text).text(), text);
  }
}

TEST(IniDocument, Set) {
  struct Case {
    const char* name;
    std::string before;
    std::string section, key, value;
    std::string after;
  };
  // Replacing rewrites all that follows the equals sign and its blanks, so "; x" in the first row
  // goes as part of the old value. A new key goes after the section's last entry, ahead of the
  // blank line and comment that lead into the next section. A new section gets one blank line
  // before it unless the file is empty or already ends with one. Values get quotes when reading
  // would otherwise trim them or strip their own pair: "q" is written as ""q"".
  const std::vector<Case> cases = {
      {"replace keeps spacing and other lines", "; c\n[G]\n a = old ; x\nb=2\n", "g", "A", "new",
       "; c\n[G]\n a = new\nb=2\n"},
      {"replace keeps the stored key spelling", "[Global]\nQuil=0\n", "GLOBAL", "quil", "1",
       "[Global]\nQuil=1\n"},
      {"replace an empty value", "[G]\nk =\n", "G", "k", "v", "[G]\nk =v\n"},
      {"replace with empty", "[G]\nk=v\n", "G", "k", "", "[G]\nk=\n"},
      {"only the first of duplicates", "[G]\nk=1\nk=2\n[G]\nk=3\n", "G", "k", "9",
       "[G]\nk=9\nk=2\n[G]\nk=3\n"},
      {"new key after the section's last entry", "[A]\nx=1\n\n; about B\n[B]\ny=2\n", "A", "z",
       "3", "[A]\nx=1\nz=3\n\n; about B\n[B]\ny=2\n"},
      {"new key in an empty section", "[A]\n[B]\n", "A", "x", "1", "[A]\nx=1\n[B]\n"},
      {"new key in the last section", "[A]\nx=1\n", "a", "y", "2", "[A]\nx=1\ny=2\n"},
      {"new key after a last line without newline", "[A]\nx=1", "A", "y", "2",
       "[A]\nx=1\ny=2\n"},
      {"new section after a blank line", "[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"new section, file ends blank", "[A]\nx=1\n\n", "B", "y", "2", "[A]\nx=1\n\n[B]\ny=2\n"},
      {"new section, no newline at end", "; only", "B", "y", "2", "; only\n\n[B]\ny=2\n"},
      {"new file", "", " B ", " y ", "2", "[B]\ny=2\n"},
      {"CRLF style kept", "[A]\r\nx=1\r\n", "B", "y", "2", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
      {"CRLF style from the first line end", "[A]\r\nx=1", "A", "y", "2",
       "[A]\r\nx=1\r\ny=2\r\n"},
      {"leading blank is quoted", "[A]\n", "A", "x", " pad", "[A]\nx=\" pad\"\n"},
      {"trailing blank is quoted", "[A]\n", "A", "x", "pad\t", "[A]\nx=\"pad\t\"\n"},
      {"quoted value is quoted again", "[A]\n", "A", "x", "\"q\"", "[A]\nx=\"\"q\"\"\n"},
      {"inner blanks and quotes as they are", "[A]\n", "A", "x", "a \"b\" c",
       "[A]\nx=a \"b\" c\n"},
  };
  for (const Case& c : cases) {
    // check_entry returns an error code that converts to false when the entry can be written, so
    // this passes when there is no error.
    ASSERT_FALSE(IniDocument::check_entry(c.section, c.key, c.value)) << c.name;
    IniDocument doc = IniDocument::parse(c.before);
    doc.set(c.section, c.key, c.value);
    EXPECT_EQ(doc.text(), c.after) << c.name;
    EXPECT_EQ(doc.get(c.section, c.key), c.value) << c.name;
  }
}

TEST(IniDocument, EveryWritableValueReadsBack) {
  // These are values that could be mistaken for syntax or lost to trimming: quotes alone and in
  // pairs, blanks only, a leading semicolon, a bracketed word and non-ASCII bytes.
  const std::vector<std::string> values = {
      "",        "plain", " lead",        "trail ",      "\"q\"", "\"",       "\"\"",
      "a=b",     "; not a comment", "[x]", "\t tab \t",  "  ",    "\xE9t\xE9", "x\"",
  };
  IniDocument doc = IniDocument::parse("[A]\nk=old\n");
  for (const std::string& v : values) {
    ASSERT_FALSE(IniDocument::check_entry("A", "k", v)) << v;
    // The same document is reused, so each value also has to replace the previous one completely,
    // including any quotes written around it.
    doc.set("A", "k", v);
    EXPECT_EQ(doc.get("A", "k"), v) << "'" << v << "'";
    // Reading the text again proves that the value survives in the written form and not just in
    // the document object.
    IniDocument reread = IniDocument::parse(doc.text());
    EXPECT_EQ(reread.get("A", "k"), v) << "'" << v << "' after a reread";
  }
}

TEST(IniDocument, CheckEntryRefusesWhatCannotReadBack) {
  struct Case {
    std::string section, key, value;
    bool valid;
  };
  // What is refused depends on where a character stands. A semicolon or an opening bracket is
  // refused at the start of a key, where it would read as a comment or a header, but "k;x" is
  // fine. An equals sign would end the key early, yet it is allowed in a value. Line breaks are
  // refused in all three parts.
  const std::vector<Case> cases = {
      {"Global", "Quil", "1", true},
      {" Global ", " Quil ", "", true},
      {"", "k", "v", false},
      {"  ", "k", "v", false},
      {"a]b", "k", "v", false},
      {"a\nb", "k", "v", false},
      {"G", "", "v", false},
      {"G", "a=b", "v", false},
      {"G", ";k", "v", false},
      {"G", "[k", "v", false},
      {"G", "k\r", "v", false},
      {"G", "k", "line\nbreak", false},
      {"G", "k", "carriage\rreturn", false},
      {"G", "k", std::string("nul\0", 4), false},
      {"G", "k;x", "v", true},
      {"G", "k", "v=w;x[y]", true},
  };
  for (const Case& c : cases) {
    const std::error_code e = IniDocument::check_entry(c.section, c.key, c.value);
    if (c.valid) {
      EXPECT_FALSE(e) << "[" << c.section << "] " << c.key;
    } else {
      // An error_code compares equal to an errc through its generic condition, so the exact
      // category does not matter here.
      EXPECT_EQ(e, std::errc::invalid_argument) << "[" << c.section << "] " << c.key;
    }
  }
}

}  // namespace
}  // namespace brenvik::runtime
