// Writing records: appends grow the file by exactly the record, PUT
// overwrites in place, a zero length cuts the file, and a read-only open
// refuses every write.

#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

// These opcodes go straight to the driver entry with their arguments in slots: a length alone for
// the first two, a pointer for the third, a pointer and then a length for the last.
constexpr std::int32_t kAddLength = 51;
constexpr std::int32_t kAppendLength = 59;
constexpr std::int32_t kPutPointer = 54;
constexpr std::int32_t kPutPointerLength = 55;

// New records go at the physical end of the file, not at the next record boundary. With 25 bytes
// and 10-byte records, the three appends start at offsets 25, 35 and 45 and leave 55 bytes;
// rounding to a boundary would overwrite the tail or leave a gap.
TEST_F(BinaryDriverTest, AppendsGrowTheFileByExactlyOneRecord) {
  struct Case {
    const char* name;
    std::int32_t mode;
    std::int32_t (*append)(FileControlBlock&);
    bool current_after;  // APPEND leaves no current record
  };
  const std::vector<Case> cases = {
      {"ADD direct", kReadWriteDenyNone, file_add, true},
      {"APPEND direct", kReadWriteDenyNone, file_append, false},
      {"ADD quick scan", kReadWriteDenyWrite, file_add, true},
      {"APPEND exclusive", kReadWriteDenyAll, file_append, false},
      {"ADD write-only", kWriteOnlyDenyNone, file_add, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes start = pattern(25);  // not a whole number of records
    write_bytes(file("grow"), start);
    // A 6-byte string plus one 4-byte LONG makes the 10-byte record that the checks below count
    // on.
    BinaryFile f(file("grow"), Layout{6, 1});
    ASSERT_EQ(file_open(f.fcb(), c.mode), 0);
    Bytes expected = start;
    for (std::uint8_t value : {'1', '2', '3'}) {
      f.fill(value);
      c.append(f.fcb());
      ASSERT_EQ(error_code(), 0);
      if (c.current_after) {
        // POINTER names the new record: the old length plus one.
        EXPECT_EQ(file_pointer(f.fcb()), static_cast<std::int32_t>(expected.size() + 1));
        EXPECT_EQ(file_bytes(f.fcb()), 10);
      } else {
        // Only the error matters here, so the returned pointer is dropped.
        file_pointer(f.fcb());
        EXPECT_EQ(error_code(), kRecordNotAvailable);
      }
      // Extended after the checks, so that above, expected.size() is still the length before this
      // append: 25 gives pointer 26, then 35 gives 36.
      expected.insert(expected.end(), 10, value);
    }
    // Close before comparing: in the quick-scan case records may still wait in the window until
    // then.
    ASSERT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_bytes(file("grow")), expected);
  }
}

TEST_F(BinaryDriverTest, PutRewritesInPlace) {
  const Bytes start = pattern(30);
  write_bytes(file("put"), start);
  BinaryFile f(file("put"), Layout{10, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
  // PUT needs a current record.
  file_put(f.fcb());
  EXPECT_EQ(error_code(), kRecordNotAvailable);
  // Pointers count bytes from 1, so 11 is the second record, at offset 10.
  file_get_pointer(f.fcb(), 11);
  ASSERT_EQ(error_code(), 0);
  f.fill('M');
  file_put(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(file_pointer(f.fcb()), 11);
  EXPECT_EQ(file_records(f.fcb()), 3);
  f.fill('Z');
  // A PUT by pointer names its own target: 21 is offset 20, though the current record is still the
  // one at 11.
  call(f.fcb(), kPutPointer, {21});
  ASSERT_EQ(error_code(), 0);
  ASSERT_EQ(file_close(f.fcb()), 0);
  Bytes expected = start;
  std::fill_n(expected.begin() + 10, 10, 'M');
  std::fill_n(expected.begin() + 20, 10, 'Z');
  EXPECT_EQ(read_bytes(file("put")), expected);
}

TEST_F(BinaryDriverTest, GivenLengthsWriteThatManyBytes) {
  struct Case {
    const char* name;
    std::int32_t opcode;
    std::vector<ArgumentSlot> slots;
    int error;
    // Size and record count are checked separately because a partial record adds bytes but no
    // record: 20 + 3 = 23 bytes still hold 4 whole records of 5.
    std::size_t size_after;
    std::int32_t records_after;
  };
  // The file starts with four 5-byte records of 'a'.
  const std::vector<Case> cases = {
      {"ADDfilelen 3", kAddLength, {3}, 0, 23, 4},
      {"APPENDlen 5", kAppendLength, {5}, 0, 25, 5},
      {"PUTfileptrlen 2 at 6", kPutPointerLength, {6, 2}, 0, 20, 4},
      // Length 0 cuts at the pointer; RECORDS counts what is before it.
      {"PUTfileptrlen 0 at 11", kPutPointerLength, {11, 0}, 0, 10, 2},
      {"PUTfileptrlen 0 at 13", kPutPointerLength, {13, 0}, 0, 12, 2},
      // More than the record is refused, never cut short silently.
      {"ADDfilelen 6", kAddLength, {6}, kAccessDenied, 20, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, since the previous one may have changed the length.
    write_bytes(file("len"), Bytes(20, 'a'));
    BinaryFile f(file("len"), Layout{5, 0});
    ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
    f.fill('w');
    std::vector<ArgumentSlot> args(c.slots);
    // The entry gets a bare pointer with no count, so the unused slots are filled with zeros up to
    // four.
    args.resize(4, 0);
    f.fcb().driver_entry(c.opcode, &f.fcb(), args.data());
    EXPECT_EQ(error_code(), c.error);
    EXPECT_EQ(file_records(f.fcb()), c.records_after);
    ASSERT_EQ(file_close(f.fcb()), 0);
    EXPECT_EQ(read_bytes(file("len")).size(), c.size_after);
  }
}

// The cut at pointer 11 keeps 10 bytes, and the add must start from that new end even with quick
// scan on. An end remembered from before the cut would put the record at 21 instead of 11.
TEST_F(BinaryDriverTest, TheNextAddAfterACutWritesAtTheCut) {
  write_bytes(file("cut"), Bytes(20, 'a'));
  BinaryFile f(file("cut"), Layout{5, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
  call(f.fcb(), kPutPointerLength, {11, 0});
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(file_records(f.fcb()), 2);
  f.fill('n');
  file_add(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(file_pointer(f.fcb()), 11);
  ASSERT_EQ(file_close(f.fcb()), 0);
  Bytes expected(10, 'a');
  expected.insert(expected.end(), 5, 'n');
  EXPECT_EQ(read_bytes(file("cut")), expected);
}

TEST_F(BinaryDriverTest, ReadOnlyOpenRefusesEveryWrite) {
  const Bytes start = pattern(20);
  write_bytes(file("ro"), start);
  BinaryFile f(file("ro"), Layout{10, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  // Makes a record current first, so the refusals do not start from a file with no current record.
  file_get_pointer(f.fcb(), 1);
  ASSERT_EQ(error_code(), 0);
  struct Case {
    const char* name;
    std::int32_t opcode;
    std::vector<ArgumentSlot> slots;
  };
  const std::vector<Case> cases = {
      {"ADD", 1, {}},           {"APPEND", 4, {}},          {"PUT", 30, {}},
      {"PUTfileptr", kPutPointer, {1}}, {"ADDfilelen", kAddLength, {4}},
      {"PUTfileptrlen cut", kPutPointerLength, {1, 0}},    {"EMPTY", 13, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ArgumentSlot> args(c.slots);
    args.resize(4, 0);
    f.fcb().driver_entry(c.opcode, &f.fcb(), args.data());
    // Any error counts as a refusal; the comparison after the close shows that no bytes changed.
    EXPECT_NE(error_code(), 0);
  }
  ASSERT_EQ(file_close(f.fcb()), 0);
  EXPECT_EQ(read_bytes(file("ro")), start);
}

TEST_F(BinaryDriverTest, EmptyCutsTheFileToNothing) {
  write_bytes(file("empty"), pattern(40));
  BinaryFile f(file("empty"), Layout{10, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyAll), 0);
  ASSERT_EQ(file_empty(f.fcb()), 0);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(file_records(f.fcb()), 0);
  // SET is valid on an empty file; it is the following NEXT that finds no record.
  file_set(f.fcb());
  file_next(f.fcb());
  EXPECT_EQ(error_code(), kRecordNotAvailable);
  ASSERT_EQ(file_close(f.fcb()), 0);
  EXPECT_TRUE(read_bytes(file("empty")).empty());
}

}  // namespace
}  // namespace brenvik::binary::testing
