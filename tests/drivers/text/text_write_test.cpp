// Writing lines: CLIP, the line end, the length forms, PUT in place, the cut
// of a zero length and the trailing Ctrl-Z that the first append overwrites.

#include <vector>

#include "text_file_fixture.h"

namespace brenvik::text::testing {
namespace {

using namespace runtime;

// Writes lines by ADD, PUT and the forms with a length, then compares every byte of the file with
// the expected text. Each case starts from a freshly written file and a new TextFile, and the file
// is closed before it is read from disk. Positions are byte offsets counted from 1, so the second
// line of "one\r\ntwo\r\n" starts at 6. Unless CLIP is off, trailing blanks of the record are
// dropped before the line end is added.
constexpr std::int32_t kAddLength = 51;
// Takes the position first and then the length, as in {6, 2}, where kAddLength takes the length
// alone.
constexpr std::int32_t kPutPointerLength = 55;

TEST_F(TextDriverTest, AddWritesTheLineAndItsEnd) {
  struct Case {
    const char* name;
    const char* driver_string;
    const char* send;  // after OPEN, or ""
    std::string record;
    std::string written;
  };
  // With CLIP off, "abc" in a record of 10 is written with its seven blanks, 12 bytes in all with
  // CR LF. A blank record with CLIP on leaves just the line end.
  const std::vector<Case> cases = {
      {"CLIP on", "", "", "abc", "abc\r\n"},
      {"CLIP off", "/CLIP=OFF", "", "abc", "abc       \r\n"},
      {"CLIP off by SEND", "", "CLIP=OFF", "abc", "abc       \r\n"},
      {"blank record", "", "", "", "\r\n"},
      {"inner blanks stay", "", "", "a b  c", "a b  c\r\n"},
      {"full record", "", "", "0123456789", "0123456789\r\n"},
      {"LF line end", "/ENDOFRECORD=1,10", "", "abc", "abc\n"},
      {"line end of SEND", "", "ENDOFRECORD=2,10,13", "abc", "abc\n\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("out.txt"), "");
    TextFile f(file("out.txt"), 10, c.driver_string);
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
    if (*c.send) file_send(f.fcb(), c.send);
    f.assign(c.record);
    file_add(f.fcb());
    ASSERT_EQ(error_code(), 0);
    // The byte count after an ADD includes the line end: 5 for "abc\r\n". The file was empty
    // before, so the line starts at position 1.
    EXPECT_EQ(file_bytes(f.fcb()), static_cast<std::int32_t>(c.written.size()));
    EXPECT_EQ(file_pointer(f.fcb()), 1);
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("out.txt")), c.written);
  }
}

TEST_F(TextDriverTest, ClipFindsTheLastNonBlankWhereverItLies) {
  // The trailing blanks are sought eight at a time, then one by one: every
  // position of the last character against those steps.
  for (std::size_t kept = 0; kept <= 40; ++kept) {
    SCOPED_TRACE(kept);
    write_text(file("clip.txt"), "");
    TextFile f(file("clip.txt"), 40);
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
    std::string record(kept, 'x');
    // The blank must not be the last character, or it would be clipped. For 3 it goes to index 1,
    // in the middle; for 2 the same division would hit the last one.
    if (kept > 2) record[kept / 2] = ' ';  // an inner blank stays
    f.assign(record);
    file_add(f.fcb());
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("clip.txt")), record + "\r\n");
  }
}

TEST_F(TextDriverTest, LinesWrittenReadBack) {
  for (std::int32_t mode : {kReadWriteDenyNone, kReadWriteDenyWrite}) {
    SCOPED_TRACE(mode);
    write_text(file("xml.txt"), "");
    TextFile f(file("xml.txt"), 250);
    ASSERT_EQ(file_open(f.fcb(), mode), 0);
    const std::vector<std::string> lines = {"<T4E>", "  <Slip>", "", "</T4E>"};
    for (const std::string& line : lines) {
      f.assign(line);
      file_add(f.fcb());
      ASSERT_EQ(error_code(), 0);
    }
    // The same open file now reads what it has just written, starting again from the first line.
    file_set(f.fcb());
    for (const std::string& line : lines) {
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0);
      // A line comes back padded to the record, so the empty third line is a blank record and not
      // the end of the file.
      EXPECT_EQ(f.line(), padded(line, 250));
    }
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("xml.txt")), "<T4E>\r\n  <Slip>\r\n\r\n</T4E>\r\n");
  }
}

TEST_F(TextDriverTest, LengthForms) {
  struct Case {
    const char* name;
    std::int32_t opcode;
    std::vector<ArgumentSlot> args;
    int error;
    std::string contents;
  };
  const std::string start = "one\r\ntwo\r\n";
  // PUT of 2 at position 6 writes the four bytes "ab\r\n" over the five of "two\r\n", so the old
  // LF stays behind. A length equal to the record still clips "abcdef", and 11 is refused with the
  // file unchanged.
  const std::vector<Case> cases = {
      {"ADD with a length", kAddLength, {2}, 0, start + "ab\r\n"},
      {"ADD with the record length", kAddLength, {10}, 0, start + "abcdef\r\n"},
      {"ADD with a length above the record", kAddLength, {11}, kAccessDenied, start},
      {"PUT with a length", kPutPointerLength, {6, 2}, 0, "one\r\nab\r\n\n"},
      {"PUT with length 0 cuts", kPutPointerLength, {6, 0}, 0, "one\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("len.txt"), start);
    TextFile f(file("len.txt"), 10);
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
    f.assign("abcdef");
    std::vector<ArgumentSlot> args = c.args;
    // The unused arguments are filled with zeros, so every case hands the driver four slots.
    args.resize(4, 0);
    f.fcb().driver_entry(c.opcode, &f.fcb(), args.data());
    EXPECT_EQ(error_code(), c.error);
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("len.txt")), c.contents);
  }
}

TEST_F(TextDriverTest, CutThenAddWritesThere) {
  write_text(file("cut.txt"), "one\r\ntwo\r\nthree\r\n");
  TextFile f(file("cut.txt"), 10);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  // Length 0 ends the file just before position 6. Both "two" and "three" are gone and five bytes
  // remain, so the ADD that follows lands at 6.
  call(f.fcb(), kPutPointerLength, {6, 0});
  ASSERT_EQ(error_code(), 0);
  f.assign("new");
  file_add(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(file_pointer(f.fcb()), 6);
  EXPECT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_text(file("cut.txt")), "one\r\nnew\r\n");
}

TEST_F(TextDriverTest, PutRewritesInPlace) {
  struct Case {
    const char* name;
    std::string replacement;
    std::string contents;
  };
  // A shorter line leaves the old one's rest, which reads as a line of its
  // own; a longer one runs into the next line.
  const std::vector<Case> cases = {
      {"same length", "TWO", "one\r\nTWO\r\nthree\r\n"},
      {"shorter", "T", "one\r\nT\r\n\r\nthree\r\n"},
      {"longer", "TWO-2", "one\r\nTWO-2\r\nree\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("put.txt"), "one\r\ntwo\r\nthree\r\n");
    TextFile f(file("put.txt"), 10);
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
    // PUT rewrites the current line, so the line at position 6 has to be read first.
    file_get_pointer(f.fcb(), 6);
    ASSERT_EQ(error_code(), 0);
    f.assign(c.replacement);
    // The old line fills bytes 6 to 10. "T\r\n" covers 6 to 8 and leaves a CR LF; "TWO-2\r\n"
    // reaches byte 12 and takes the "th" of "three".
    file_put(f.fcb());
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("put.txt")), c.contents);
  }
}

TEST_F(TextDriverTest, FirstAppendOverwritesATrailingCtrlZ) {
  struct Case {
    const char* name;
    const char* driver_string;
    std::string contents;
  };
  // The literal is split after \x1a because "c" is a hexadecimal digit and would be taken into the
  // escape.
  const std::vector<Case> cases = {
      {"CTRLZISEOF on", "", "a\r\nb\r\nc\r\nd\r\n"},
      {"CTRLZISEOF off", "/CTRLZISEOF=OFF", "a\r\nb\r\n\x1a" "c\r\nd\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("z.txt"), "a\r\nb\r\n\x1a");
    TextFile f(file("z.txt"), 10, c.driver_string);
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
    // Two lines are needed: "c" replaces the Ctrl-Z at byte 7, and "d" must then follow it without
    // overwriting anything.
    for (const char* line : {"c", "d"}) {
      f.assign(line);
      file_add(f.fcb());
      ASSERT_EQ(error_code(), 0);
    }
    EXPECT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_text(file("z.txt")), c.contents);
  }
}

TEST_F(TextDriverTest, ReadOnlyOpenRefusesWrites) {
  write_text(file("ro.txt"), "keep\r\n");
  TextFile f(file("ro.txt"), 10);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  f.assign("no");
  file_add(f.fcb());
  // The refusal comes at the ADD, since the OPEN itself succeeded, and the file keeps its bytes.
  EXPECT_EQ(error_code(), kAccessDenied);
  EXPECT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_text(file("ro.txt")), "keep\r\n");
}

}  // namespace
}  // namespace brenvik::text::testing
