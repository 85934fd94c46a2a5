// Reading lines in sequence: line ends, lines longer and shorter than the
// record, TAB conversion and Ctrl-Z, in both buffer modes (deny none reads
// go to the system every time, deny write reads come from the quick-scan
// window).

#include <vector>

#include "text_file_fixture.h"

namespace brenvik::text::testing {
namespace {

using namespace runtime;

constexpr std::int32_t kEofOpcode = 14;

struct ModeCase {
  const char* name;
  std::int32_t mode;
};
const std::vector<ModeCase> kModes = {{"direct", kReadOnlyDenyNone}, {"quick scan", kReadWriteDenyWrite}};

struct Line {
  std::string text;     // the record, trailing blanks dropped
  std::int32_t bytes;   // BYTES after the NEXT
  std::int32_t pointer;
  bool operator==(const Line&) const = default;
};

void PrintTo(const Line& line, std::ostream* os) {
  *os << "{\"" << line.text << "\", " << line.bytes << ", " << line.pointer << "}";
}

std::string without_trailing_blanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// SET, then NEXT until it answers something other than 0; the record is
// checked to be blank-padded to its full length.
std::vector<Line> read_all(TextFile& f, int& last_error) {
  std::vector<Line> lines;
  file_set(f.fcb());
  for (int guard = 0; guard < 100; ++guard) {
    file_next(f.fcb());
    last_error = error_code();
    if (last_error != 0) break;
    const std::string record = f.line();
    lines.push_back({without_trailing_blanks(record), file_bytes(f.fcb()), file_pointer(f.fcb())});
  }
  return lines;
}

TEST_F(TextDriverTest, LinesInSequence) {
  const std::string long_line(300, 'L');
  struct Case {
    const char* name;
    std::string contents;
    std::uint32_t record_length;
    const char* driver_string;
    std::vector<Line> lines;
  };
  const std::vector<Case> cases = {
      {"CR LF lines", "one\r\ntwo\r\n", 10, "", {{"one", 5, 1}, {"two", 5, 6}}},
      {"empty lines", "\r\n\r\nx\r\n", 10, "", {{"", 2, 1}, {"", 2, 3}, {"x", 3, 5}}},
      {"last line without line end", "one\r\nlast", 10, "", {{"one", 5, 1}, {"last", 4, 6}}},
      {"line of exactly the record", "abcd\r\nef\r\n", 4, "", {{"abcd", 6, 1}, {"ef", 4, 7}}},
      {"300-byte line, 250-byte record", long_line + "\r\nnext\r\n", 250, "",
       {{std::string(250, 'L'), 302, 1}, {"next", 6, 303}}},
      {"long line at the end of the file", "ab\r\n" + long_line, 250, "",
       {{"ab", 4, 1}, {std::string(250, 'L'), 300, 5}}},
      {"lone CR is data", "a\rb\r\nc\r\n", 10, "", {{"a\rb", 5, 1}, {"c", 3, 6}}},
      {"LF line ends, CR stays", "one\r\ntwo\r\n", 10, "/ENDOFRECORD=1,10", {{"one\r", 5, 1}, {"two\r", 5, 6}}},
      {"LF file with CR LF ends", "one\ntwo\n", 10, "", {{"one\ntwo\n", 8, 1}}},
      {"three-byte line end", "ab|#|cd|#|", 10, "/ENDOFRECORD=3,124,35,124", {{"ab", 5, 1}, {"cd", 5, 6}}},
      {"line end byte at the record's end", "abc\rdef\r\n", 4, "", {{"abc\r", 9, 1}}},
      {"Ctrl-Z inside a line ends it", "ab\x1a" "cd\r\n", 10, "", {{"ab", 3, 1}, {"cd", 4, 4}}},
      {"Ctrl-Z starts a line: end of file", "ab\r\n\x1a" "cd\r\n", 10, "", {{"ab", 4, 1}}},
      {"Ctrl-Z as data", "ab\x1a" "cd\r\n\x1a\r\n", 10, "/CTRLZISEOF=OFF",
       {{"ab\x1a" "cd", 7, 1}, {"\x1a", 3, 8}}},
      {"Ctrl-Z ends a long line's skip", std::string(12, 'z') + "\x1a" "after\r\n", 10, "",
       {{std::string(10, 'z'), 13, 1}, {"after", 7, 14}}},
  };
  for (const ModeCase& m : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ": " + c.name);
      write_text(file("lines.txt"), c.contents);
      TextFile f(file("lines.txt"), c.record_length, c.driver_string);
      ASSERT_EQ(file_open(f.fcb(), m.mode), 0);
      int last_error = 0;
      EXPECT_EQ(read_all(f, last_error), c.lines);
      EXPECT_EQ(last_error, kRecordNotAvailable);
      EXPECT_EQ(file_close(f.fcb()), 0);
    }
  }
}

TEST_F(TextDriverTest, TabConversion) {
  struct Case {
    const char* tab;
    std::string contents;
    std::uint32_t record_length;
    std::string record;
  };
  const std::vector<Case> cases = {
      {"", "ab\tc\r\n", 12, "ab      c"},  // default 8
      {"8", "ab\tc\r\n", 12, "ab      c"},
      {"0", "ab\tc\r\n", 12, "abc"},
      {"-100", "ab\tc\r\n", 12, "ab\tc"},
      {"-3", "ab\tc\r\n", 12, "ab   c"},
      {"4", "abcde\tf\r\n", 12, "abcde   f"},
      {"4", "\t\tx\r\n", 12, "        x"},
      {"8", "a\tbcdefghij\r\n", 12, "a       bcde"},  // the TAB fills the record
      {"8", "abcdefghij\tk\r\n", 12, "abcdefghij  "},  // blanks stop at the record's end
  };
  for (const ModeCase& m : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(m.name) + ": TAB=" + c.tab + " " + c.contents);
      write_text(file("tabs.txt"), c.contents + "next\r\n");
      const std::string driver_string = *c.tab ? std::string("/TAB=") + c.tab : std::string();
      TextFile f(file("tabs.txt"), c.record_length, driver_string);
      ASSERT_EQ(file_open(f.fcb(), m.mode), 0);
      file_set(f.fcb());
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0);
      EXPECT_EQ(f.line(), padded(c.record, c.record_length));
      EXPECT_EQ(file_bytes(f.fcb()), static_cast<std::int32_t>(c.contents.size()));
      // The line's whole length was taken: the next one starts clean.
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0);
      EXPECT_EQ(f.line(), padded("next", c.record_length));
    }
  }
}

// Bytes past the end of the file that a window still holds from an earlier
// load are never read as the line's.
TEST_F(TextDriverTest, ScanStopsAtTheValidBytes) {
  const std::string first = std::string(40, 'A') + "\r\n";
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    // Ctrl-Z as data, so the end-of-window mark does not stop the scan.
    write_text(file("short.txt"), first + "XY");
    TextFile f(file("short.txt"), 60, "/CTRLZISEOF=OFF /FILEBUFFERS=1");
    ASSERT_EQ(file_open(f.fcb(), m.mode), 0);
    file_set(f.fcb());
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0);
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(f.line(), padded("XY", 60));
    EXPECT_EQ(file_bytes(f.fcb()), 2);
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
  }
}

// With quick scan the known length stands; a file cut short by someone else
// meanwhile gives the bytes still there, never the window's stale ones.
TEST_F(TextDriverTest, FileCutShortBehindTheDriver) {
  write_text(file("cut.txt"), "abcdefgh\r\nijklmnop\r\n");
  TextFile f(file("cut.txt"), 30, "/CTRLZISEOF=OFF");
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
  write_text(file("cut.txt"), "abcdefgh\r\nij");
  file_get_pointer(f.fcb(), 11);
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(f.line(), padded("ij", 30));
  file_get_pointer(f.fcb(), 15);
  EXPECT_EQ(error_code(), kRecordNotAvailable);
}

TEST_F(TextDriverTest, ReadsByPointerAndPosition) {
  write_text(file("get.txt"), "first\r\nsecond\r\nthird\r\n");
  TextFile f(file("get.txt"), 10);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  struct Case {
    std::int32_t pointer;
    int error;
    const char* line;
  };
  const std::vector<Case> cases = {
      {8, 0, "second"}, {1, 0, "first"}, {10, 0, "cond"}, {16, 0, "third"}, {23, kRecordNotAvailable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    file_get_pointer(f.fcb(), c.pointer);
    EXPECT_EQ(error_code(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(without_trailing_blanks(f.line()), c.line);
      EXPECT_EQ(file_pointer(f.fcb()), c.pointer);
    }
  }
  // GET with a length still fills the whole record.
  call(f.fcb(), 53, {8, 2});
  EXPECT_EQ(f.line(), padded("second", 10));
  const std::string position = file_position(f.fcb());
  file_get_pointer(f.fcb(), 1);
  file_reget(f.fcb(), position);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(f.line(), padded("second", 10));
  // RESET then NEXT reads from the position.
  file_reset(f.fcb(), position);
  file_next(f.fcb());
  EXPECT_EQ(f.line(), padded("second", 10));
  file_next(f.fcb());
  EXPECT_EQ(f.line(), padded("third", 10));
}

TEST_F(TextDriverTest, EndOfFile) {
  struct Case {
    const char* name;
    std::string contents;
    const char* driver_string;
    int lines_before_end;
  };
  const std::vector<Case> cases = {
      {"plain", "a\r\nb\r\n", "", 2},
      {"trailing Ctrl-Z", "a\r\nb\r\n\x1a", "", 2},
      {"trailing Ctrl-Z as data", "a\r\nb\r\n\x1a", "/CTRLZISEOF=OFF", 3},
      {"no line end", "a\r\nb", "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("eof.txt"), c.contents);
    TextFile f(file("eof.txt"), 10, c.driver_string);
    ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    file_set(f.fcb());
    for (int i = 0; i < c.lines_before_end; ++i) {
      EXPECT_EQ(call(f.fcb(), kEofOpcode), 0) << i;
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0);
    }
    EXPECT_NE(call(f.fcb(), kEofOpcode), 0);
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
  }
}

TEST_F(TextDriverTest, OemFileReadsAsAnsi) {
  // 0x82 is e-acute in code page 850, 0xE9 in Windows-1252.
  write_text(file("oem.txt"), "caf\x82\r\n");
  TextFile f(file("oem.txt"), 8, "", Extra::kNone, kFileCreate | kFileOem);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  file_set(f.fcb());
  file_next(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(f.line(), padded("caf\xE9", 8));
  f.assign("\xE9t\xE9");
  file_add(f.fcb());
  EXPECT_EQ(f.line(), padded("\xE9t\xE9", 8));  // the caller's record is not changed
  EXPECT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_text(file("oem.txt")), "caf\x82\r\n\x82t\x82\r\n");
}

}  // namespace
}  // namespace brenvik::text::testing
