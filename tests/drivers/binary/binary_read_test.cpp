// Reading records in sequence and by position, in both buffer modes: deny
// none reads go to the system every time, deny write reads are served from
// the quick-scan window.

#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

constexpr Layout kReturn{400, 8};  // 432-byte records

struct ModeCase {
  const char* name;
  std::int32_t mode;
};
const std::vector<ModeCase> kModes = {{"direct", kReadWriteDenyNone}, {"quick scan", kReadWriteDenyWrite}};

TEST_F(BinaryDriverTest, ThousandBytesOf432ByteRecords) {
  const Bytes contents = pattern(1000);
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    write_bytes(file("RETURN.001"), contents);
    BinaryFile f(file("RETURN.001"), kReturn);
    ASSERT_EQ(file_open(f.fcb(), m.mode), 0);
    ASSERT_EQ(error_code(), 0);
    EXPECT_EQ(file_records(f.fcb()), 2);
    ASSERT_EQ(file_set(f.fcb()), 0);
    for (int i = 0; i < 2; ++i) {
      file_next(f.fcb());
      ASSERT_EQ(error_code(), 0);
      EXPECT_EQ(f.record(), slice(contents, 432 * i, 432));
      EXPECT_EQ(file_pointer(f.fcb()), 432 * i + 1);
    }
    file_next(f.fcb());
    EXPECT_EQ(error_code(), 0);
    EXPECT_EQ(file_bytes(f.fcb()), 136);
    // The short last record fills the start; the rest keeps the cleared
    // values: blanks in the STRING, zeros in the LONGs.
    EXPECT_EQ(slice(f.record(), 0, 136), slice(contents, 864, 136));
    EXPECT_EQ(slice(f.record(), 136, 264), Bytes(264, ' '));
    EXPECT_EQ(slice(f.record(), 400, 32), Bytes(32, 0));
    file_next(f.fcb());
    EXPECT_EQ(error_code(), kRecordNotAvailable);
    EXPECT_EQ(file_close(f.fcb()), 0);
  }
}

TEST_F(BinaryDriverTest, GetByPointerAndLength) {
  const Layout layout{10, 0};
  write_bytes(file("data"), pattern(35));
  BinaryFile f(file("data"), layout);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  struct Case {
    std::int32_t pointer;
    std::uint32_t length;  // 0: GET with the record length
    int error;
    std::size_t from, count;  // expected bytes of the file at the record's start
    std::int32_t pointer_after;
  };
  const std::vector<Case> cases = {
      {1, 0, 0, 0, 10, 1},
      {26, 0, 0, 25, 10, 26},
      {31, 0, 0, 30, 5, 31},   // runs into the end: the rest stays cleared
      {5, 3, 0, 4, 3, 5},      // given length
      {5, 99, 0, 4, 10, 5},    // longer than the record: the record length
      {35, 0, 0, 34, 1, 35},
      {36, 0, kRecordNotAvailable, 0, 0, 0},
      {0, 0, 0, 0, 0, 0},      // reads nothing, leaves no current record
  };
  const Bytes contents = pattern(35);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    f.fill('x');
    if (c.length == 0) file_get_pointer(f.fcb(), c.pointer);
    else call(f.fcb(), 53, {c.pointer, c.length});
    EXPECT_EQ(error_code(), c.error);
    if (c.error == 0 && c.pointer != 0) {
      Bytes expected(10, ' ');
      std::copy_n(contents.begin() + static_cast<std::ptrdiff_t>(c.from), c.count, expected.begin());
      EXPECT_EQ(f.record(), expected);
      EXPECT_EQ(file_bytes(f.fcb()), static_cast<std::int32_t>(c.count));
    }
    if (c.error == 0) {
      EXPECT_EQ(file_pointer(f.fcb()), c.pointer_after);
    }
  }
}

TEST_F(BinaryDriverTest, SequencePointerAndPositions) {
  const Layout layout{4, 0};
  const Bytes contents = {'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'c', 'c', 'c', 'c'};
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    write_bytes(file("seq"), contents);
    BinaryFile f(file("seq"), layout);
    ASSERT_EQ(file_open(f.fcb(), m.mode), 0);
    auto next = [&] {
      file_next(f.fcb());
      return error_code() == 0 ? std::string(f.record().begin(), f.record().end()) : std::to_string(error_code());
    };
    auto previous = [&] {
      file_previous(f.fcb());
      return error_code() == 0 ? std::string(f.record().begin(), f.record().end()) : std::to_string(error_code());
    };
    // Before any SET there is no sequence.
    EXPECT_EQ(next(), "33");
    file_set(f.fcb());
    EXPECT_EQ(previous(), "cccc");  // SET then PREVIOUS: the last record
    EXPECT_EQ(previous(), "bbbb");
    EXPECT_EQ(previous(), "aaaa");
    EXPECT_EQ(previous(), "33");  // before the first
    file_set(f.fcb());
    EXPECT_EQ(next(), "aaaa");
    EXPECT_EQ(next(), "bbbb");
    EXPECT_EQ(previous(), "aaaa");
    // PREVIOUS does not advance: NEXT reads the same record again.
    EXPECT_EQ(next(), "aaaa");
    // SET by pointer, 0 meaning the first.
    file_set_pointer(f.fcb(), 9);
    EXPECT_EQ(next(), "cccc");
    EXPECT_EQ(next(), "33");
    file_set_pointer(f.fcb(), 0);
    EXPECT_EQ(next(), "aaaa");
    // POSITION and RESET/REGET take each other's strings.
    EXPECT_EQ(next(), "bbbb");
    const std::string position = file_position(f.fcb());
    ASSERT_EQ(position.size(), 4u);
    EXPECT_EQ(position, std::string("\x05\0\0\0", 4));
    EXPECT_EQ(next(), "cccc");
    file_reget(f.fcb(), position);
    EXPECT_EQ(error_code(), 0);
    EXPECT_EQ(std::string(f.record().begin(), f.record().end()), "bbbb");
    file_reset(f.fcb(), position);
    EXPECT_EQ(next(), "bbbb");
    // A position string of another length is no position.
    file_reset(f.fcb(), "xyz");
    EXPECT_EQ(error_code(), kRecordNotFound);
    file_close(f.fcb());
  }
}

TEST_F(BinaryDriverTest, EndOfFileFollowsTheSequencePointer) {
  write_bytes(file("eof"), pattern(8));
  BinaryFile f(file("eof"), Layout{4, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  // EOF needs a sequence; without one the check fails and EOF answers 1.
  EXPECT_EQ(call(f.fcb(), 14), 1);
  file_set(f.fcb());
  EXPECT_EQ(call(f.fcb(), 14), 0);
  file_next(f.fcb());
  EXPECT_EQ(call(f.fcb(), 14), 0);
  file_next(f.fcb());
  EXPECT_EQ(call(f.fcb(), 14), 1);
}

TEST_F(BinaryDriverTest, CountRecordsAnswersWhetherThereAreMore) {
  struct Case {
    std::size_t bytes;
    std::int32_t n;
    std::int32_t answer;
  };
  const std::vector<Case> cases = {{0, 0, 0}, {10, 0, 1}, {10, 1, 0}, {25, 1, 1}, {25, 2, 0}, {19, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    write_bytes(file("count"), pattern(c.bytes));
    BinaryFile f(file("count"), Layout{10, 0});
    ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    EXPECT_EQ(call(f.fcb(), 95, {c.n}), c.answer);
    EXPECT_EQ(file_records(f.fcb()), static_cast<std::int32_t>(c.bytes / 10));
  }
}

TEST_F(BinaryDriverTest, QuickScanThroughThreeWindowsThenAddGrowsByOneRecord) {
  // 100-byte records, a 1024-byte window: 30 records span three windows.
  const Bytes contents = pattern(3000);
  write_bytes(file("scan"), contents);
  BinaryFile f(file("scan"), Layout{100, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyWrite), 0);
  EXPECT_EQ(file_send(f.fcb(), "QUICKSCAN"), "ON");
  file_set(f.fcb());
  for (int i = 0; i < 30; ++i) {
    file_next(f.fcb());
    ASSERT_EQ(error_code(), 0) << i;
    ASSERT_EQ(f.record(), slice(contents, 100 * i, 100)) << i;
  }
  f.fill('N');
  file_add(f.fcb());
  ASSERT_EQ(error_code(), 0);
  EXPECT_EQ(file_pointer(f.fcb()), 3001);
  ASSERT_EQ(file_close(f.fcb()), 0);
  const Bytes after = read_bytes(file("scan"));
  ASSERT_EQ(after.size(), 3100u);
  EXPECT_EQ(slice(after, 0, 3000), contents);
  EXPECT_EQ(slice(after, 3000, 100), Bytes(100, 'N'));
}

TEST_F(BinaryDriverTest, OemFilesStoreTextInTheOemCodePage) {
  BinaryFile f(file("oem"), Layout{2, 1}, kFileCreate | kFileOem);
  ASSERT_EQ(file_create(f.fcb()), 0);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  f.record() = {0xE9, 'a', 0xE9, 0, 0, 0};  // "é" in Windows-1252; the LONG is not text
  file_add(f.fcb());
  ASSERT_EQ(error_code(), 0);
  // The caller's record is not converted.
  EXPECT_EQ(f.record(), (Bytes{0xE9, 'a', 0xE9, 0, 0, 0}));
  file_flush(f.fcb());
  EXPECT_EQ(read_bytes(file("oem")), (Bytes{0x82, 'a', 0xE9, 0, 0, 0}));
  f.fill(0);
  file_get_pointer(f.fcb(), 1);
  EXPECT_EQ(f.record(), (Bytes{0xE9, 'a', 0xE9, 0, 0, 0}));
}

}  // namespace
}  // namespace brenvik::binary::testing
