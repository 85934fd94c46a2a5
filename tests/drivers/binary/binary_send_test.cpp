// SEND: the driver's commands and its two options, and the properties that
// publish what the driver offers.

#include <array>
#include <vector>

#include "binary_file_fixture.h"
#include "drivers/flatfile/published_operations.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

TEST_F(BinaryDriverTest, OptionsAnswerTheirValueBeforeTheChange) {
  write_bytes(file("opts"), pattern(100));
  BinaryFile f(file("opts"), Layout{300, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  struct Case {
    const char* send;
    const char* answer;
  };
  // Deny none: a 512-byte window would hold less than two 300-byte records.
  const std::vector<Case> cases = {
      {"FILEBUFFERS", "600"},
      {"filebuffers=2", "600"},   // upper-cased; 2 x 512
      {"FILEBUFFERS", "1024"},
      {"FILEBUFFERS=", "1024"},   // an empty value changes nothing
      {"FILEBUFFERS=0", "1024"},  // at least the record
      {"FILEBUFFERS", "300"},
      {"FILEBUFFERS=x", "300"},   // not a number: nothing changes
      {"FILEBUFFERS", "300"},
      {"QUICKSCAN", "OFF"},
      {"QUICKSCAN=ONWARD", "OFF"},  // begins with ON
      {"QUICKSCAN", "ON"},
      {"QUICKSCAN=maybe", "ON"},  // ignored
      {"QUICKSCAN=OFF", "ON"},
      {"QUICKSCAN", "OFF"},
      {"NOSUCHOPTION=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    EXPECT_EQ(file_send(f.fcb(), c.send), c.answer);
    EXPECT_EQ(error_code(), 0);
  }
  // The file still reads through the changed buffers.
  file_get_pointer(f.fcb(), 1);
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(file_bytes(f.fcb()), 100);
}

// The flat-file drivers keep the entry's string protocol as every driver
// does: an operation whose strings are not on the value stack answers 78
// and runs nothing, and one that answers a string still pushes exactly one.
TEST_F(BinaryDriverTest, AnOperationWithoutItsStringsAnswers78AndPushesItsOneResult) {
  write_bytes(file("bare"), pattern(100));
  BinaryFile f(file("bare"), Layout{20, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  ValueStack& stack = current_thread_context().values();
  stack.clear();
  const std::array<ArgumentSlot, 4> none{};
  struct Case {
    const char* name;
    std::int32_t opcode;
    std::size_t pushed;
  };
  const std::vector<Case> cases = {{"SEND", 60, 1}, {"GET_PROPERTY", 72, 1}, {"SET_PROPERTY", 71, 0},
                                   {"RESETfile", 63, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    current_thread_context().errors().clear_error();
    f.fcb().driver_entry(c.opcode, &f.fcb(), none.data());
    EXPECT_EQ(error_code(), kInvalidNumberOfParameters);
    EXPECT_EQ(stack.depth(), c.pushed);
    stack.clear();
  }
  // Nothing was changed: the file reads on.
  current_thread_context().errors().clear_error();
  EXPECT_EQ(file_bytes(f.fcb()), 100);
  EXPECT_EQ(error_code(), 0);
}

TEST_F(BinaryDriverTest, DriverStringOptionsApplyAtOpen) {
  write_bytes(file("dstr"), pattern(100));
  struct Case {
    const char* driver_string;
    std::int32_t mode;
    const char* buffers;
    const char* quick_scan;
  };
  const std::vector<Case> cases = {
      {"", kReadWriteDenyNone, "512", "OFF"},
      {"", kReadWriteDenyWrite, "1024", "ON"},
      {"/FILEBUFFERS=10", kReadWriteDenyNone, "5120", "OFF"},
      {"/QUICKSCAN=ON /FILEBUFFERS=4", kReadWriteDenyNone, "2048", "ON"},
      {"/QUICKSCAN=OFF", kReadWriteDenyAll, "1024", "OFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver_string);
    BinaryFile f(file("dstr"), Layout{10, 0}, kFileCreate, c.driver_string);
    ASSERT_EQ(file_open(f.fcb(), c.mode), 0);
    EXPECT_EQ(file_send(f.fcb(), "FILEBUFFERS"), c.buffers);
    EXPECT_EQ(file_send(f.fcb(), "QUICKSCAN"), c.quick_scan);
    file_set(f.fcb());
    file_next(f.fcb());
    EXPECT_EQ(error_code(), 0);
  }
}

TEST_F(BinaryDriverTest, Commands) {
  write_bytes(file("cmd"), pattern(10));
  BinaryFile f(file("cmd"), Layout{10, 0});
  // IMPORTFILE is refused, open or not.
  EXPECT_EQ(file_send(f.fcb(), "IMPORTFILE"), "");
  EXPECT_EQ(error_code(), kFileNotOpen);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  EXPECT_EQ(file_send(f.fcb(), "importfile"), "");
  EXPECT_EQ(error_code(), kFileNotOpen);

  // REGISTER names the registration record, which a loader finds as Dos$DrvReg.
  const std::string address = file_send(f.fcb(), "REGISTER");
  EXPECT_EQ(error_code(), 0);
  ASSERT_FALSE(address.empty());
  EXPECT_EQ(address.find_first_not_of("0123456789"), std::string::npos);
  // On an open file the block stays: the file is still open.
  EXPECT_EQ(file_records(f.fcb()), 1);
  ASSERT_EQ(file_close(f.fcb()), 0);
  // On a closed file the next call starts with a fresh block, whose
  // driver fields start at 0 (the old one still knows its buffer size).
  EXPECT_EQ(file_send(f.fcb(), "FILEBUFFERS"), "512");
  file_send(f.fcb(), "REGISTER");
  EXPECT_EQ(file_send(f.fcb(), "FILEBUFFERS"), "0");
}

TEST_F(BinaryDriverTest, PropertiesPublishTheOperations) {
  BinaryFile f(file("props"), Layout{10, 0});
  struct Case {
    const char* property;
    std::int32_t index;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"29512", 24, "1"},   // NEXT
      {"29512", 55, "1"},   // PUTfileptrlen
      {"29512", 15, "0"},   // GETfilekey: no keys
      {"29512", 99, "1"},   // RESTORESTATE
      {"29512", 95, "0"},   // COUNTRECORDS: answered by the frame, not published
      {"29513", 18, "1"},   // STRING
      {"29513", 11, "1"},   // PDECIMAL
      {"29513", 21, "0"},   // MEMO
      {"29513", 27, "0"},   // BLOB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.index));
    EXPECT_EQ(file_get_property(f.fcb(), c.property, c.index), c.answer);
    EXPECT_EQ(error_code(), 0);
  }
  // The file takes no part in LOGOUT.
  file_set_property(f.fcb(), "29441", "1");
  EXPECT_EQ(error_code(), kUnsupportedFileDriverFunction);
}

// The published list, code by code: the shared operations and the driver's
// own together are exactly these, nothing missing and nothing more.
TEST_F(BinaryDriverTest, PublishesExactlyTheOperationsItHandles) {
  BinaryFile f(file("list"), Layout{10, 0});
  using Op = drivers::DriverOpcode;
  const std::set<Op> published = {
      Op::OPEN, Op::SHARE, Op::CLOSE, Op::CREATE, Op::EMPTY, Op::REMOVE, Op::COPY, Op::RENAME, Op::FLUSH,
      Op::SETfile, Op::SETfileptr, Op::RESETfile, Op::NEXT, Op::PREVIOUS, Op::GETfileptr, Op::GETfileptrlen,
      Op::REGETfile, Op::POINTERfile, Op::POSITIONfile, Op::EOF_, Op::RECORDSfile, Op::BYTES, Op::ADD,
      Op::APPEND, Op::ADDfilelen, Op::APPENDlen, Op::PUT, Op::PUTfileptr, Op::PUTfileptrlen, Op::LOCKfile,
      Op::LOCKfilesec, Op::UNLOCK, Op::NAME, Op::SEND, Op::SET_PROPERTY, Op::GET_PROPERTY, Op::GETSTATE,
      Op::RESTORESTATE, Op::FREESTATE,
  };
  flatfile::testing::expect_published_exactly(f.fcb(), published);
}

}  // namespace
}  // namespace brenvik::binary::testing
