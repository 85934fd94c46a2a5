// The options (by SEND and in the driver string), what lasts across CLOSE
// and OPEN, the record declaration and the operations a text file lacks.

#include <vector>

#include "text_file_fixture.h"
#include "drivers/flatfile/published_operations.h"

namespace brenvik::text::testing {
namespace {

using namespace runtime;

// Drives a text file through its control block and uses file_send both to change options and to
// read them back. A send answers with the value held before it, so a change shows only in the
// answer to a later send. Each test writes its own file first and then opens it, with options
// given by SEND or in the driver string. Refusals are read from error_code() after the operation.
TEST_F(TextDriverTest, OptionsAnswerTheirValueBeforeTheChange) {
  write_text(file("opts.txt"), "");
  // The width of 300 shows in the FILEBUFFERS cases: 600 before any change, then 1024 after
  // FILEBUFFERS=2, that is 2 times 512.
  TextFile f(file("opts.txt"), 300);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  struct Case {
    const char* send;
    std::string answer;
  };
  // The order matters, because every case starts from the state the earlier ones left.
  // ENDOFRECORD=1,10 still answers CR LF, and the next query answers LF. Codes 65,66 then show up
  // as AB one case later.
  const std::vector<Case> cases = {
      {"ENDOFRECORD", "\r\n"},
      {"endofrecord=1,10", "\r\n"},  // upper-cased
      {"ENDOFRECORD", "\n"},
      {"ENDOFRECORD= 2 , 65,66", "\n"},
      {"ENDOFRECORD", "AB"},
      {"ENDOFRECORD=", "AB"},       // empty: unchanged
      {"ENDOFRECORD=3,1,2", "AB"},  // fewer codes than counted: unchanged
      {"ENDOFRECORD=0", "AB"},      // no line end: unchanged
      {"ENDOFRECORD=1,256", "AB"},  // not a byte: unchanged
      {"ENDOFRECORD=2,13,10", "AB"},
      {"ENDOFRECORDS", "\r\n"},  // the text begins with the name
      {"CTRLZISEOF", "ON"},
      {"CTRLZISEOF=OFF", "ON"},
      {"CTRLZISEOF=YES", "OFF"},  // anything else turns it on
      {"CTRLZISEOF", "ON"},
      {"CLIP", "ON"},
      {"CLIP=OFF", "ON"},
      {"CLIP=maybe", "OFF"},  // ignored
      {"CLIP=ONE", "OFF"},    // begins with ON
      {"CLIP", "ON"},
      {"TAB", "8"},
      {"TAB=-3", "8"},
      {"TAB= 12x", "-3"},  // digits up to the first other character
      {"TAB=", "12"},
      {"TAB=x", "12"},
      {"TAB", "12"},
      {"FILEBUFFERS", "600"},
      {"FILEBUFFERS=2", "600"},
      {"FILEBUFFERS", "1024"},
      {"QUICKSCAN", "OFF"},
      {"NOSUCHOPTION=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    EXPECT_EQ(file_send(f.fcb(), c.send), c.answer);
    // A value that is ignored and an option that is unknown raise no error either; only the answer
    // tells them apart.
    EXPECT_EQ(error_code(), 0);
  }
}

TEST_F(TextDriverTest, WhatLastsAcrossCloseAndOpen) {
  write_text(file("life.txt"), "");
  TextFile f(file("life.txt"), 10);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  for (const char* send : {"ENDOFRECORD=1,10", "CTRLZISEOF=OFF", "CLIP=OFF", "TAB=2"}) file_send(f.fcb(), send);
  ASSERT_EQ(file_close(f.fcb()), 0);
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  struct Case {
    const char* option;
    std::string value;
  };
  // The line end and CTRLZISEOF keep what was sent before the CLOSE, while CLIP and TAB are back
  // at ON and 8.
  const std::vector<Case> cases = {{"ENDOFRECORD", "\n"}, {"CTRLZISEOF", "OFF"}, {"CLIP", "ON"}, {"TAB", "8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(file_send(f.fcb(), c.option), c.value);
  }
}

TEST_F(TextDriverTest, DriverStringOptionsApplyAtOpen) {
  write_text(file("dstr.txt"), "");
  // The options are applied by the OPEN alone, without any SEND. FILEBUFFERS=3 gives 1536, which
  // is 3 times 512.
  TextFile f(file("dstr.txt"), 10, "/TAB=4 /CLIP=OFF /ENDOFRECORD=1,10 /CTRLZISEOF=OFF /FILEBUFFERS=3");
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  EXPECT_EQ(file_send(f.fcb(), "TAB"), "4");
  EXPECT_EQ(file_send(f.fcb(), "CLIP"), "OFF");
  EXPECT_EQ(file_send(f.fcb(), "ENDOFRECORD"), "\n");
  EXPECT_EQ(file_send(f.fcb(), "CTRLZISEOF"), "OFF");
  EXPECT_EQ(file_send(f.fcb(), "FILEBUFFERS"), "1536");
}

TEST_F(TextDriverTest, RecordDeclaration) {
  struct Case {
    const char* name;
    Extra extra;
    int error;
  };
  const std::vector<Case> cases = {
      {"STRING only", Extra::kNone, 0},
      {"LONG over the STRING", Extra::kLongOver, 0},
      {"LONG of its own", Extra::kLong, kInvalidRecordDeclaration},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_text(file("decl.txt"), "line\r\n");
    TextFile f(file("decl.txt"), 8, "", c.extra);
    file_open(f.fcb(), kReadOnlyDenyNone);
    EXPECT_EQ(error_code(), c.error);
    // Only an OPEN that succeeded is closed; after a refusal the same control block is opened once
    // more.
    if (c.error == 0) {
      file_close(f.fcb());
    } else {
      // Refused again, not half bound.
      file_open(f.fcb(), kReadOnlyDenyNone);
      EXPECT_EQ(error_code(), c.error);
    }
  }
}

TEST_F(TextDriverTest, OperationsOfFixedRecordsAreNotOffered) {
  write_text(file("ops.txt"), "a\r\nb\r\n");
  TextFile f(file("ops.txt"), 4);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  file_set(f.fcb());
  // PREVIOUS is refused, so no line becomes current, which the BYTES check at the end relies on.
  file_previous(f.fcb());
  EXPECT_EQ(error_code(), kUnsupportedFileDriverFunction);
  file_records(f.fcb());
  EXPECT_EQ(error_code(), kUnsupportedFileDriverFunction);
  EXPECT_EQ(call(f.fcb(), 95, {0}), 0);  // COUNTRECORDS
  // BYTES without a current line is the file's length.
  EXPECT_EQ(file_bytes(f.fcb()), 6);
}

TEST_F(TextDriverTest, ImportFileIsRefusedOnAnOpenFile) {
  write_text(file("imp.txt"), "");
  TextFile f(file("imp.txt"), 4);
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  file_send(f.fcb(), "IMPORTFILE");
  // The refusal is reported as kFileNotOpen, although the file is open at this point.
  EXPECT_EQ(error_code(), kFileNotOpen);
}

// The published list, code by code: the shared operations and the driver's
// own together are exactly these, nothing missing and nothing more (no
// PREVIOUS or RECORDSfile: lines have no fixed length).
TEST_F(TextDriverTest, PublishesExactlyTheOperationsItHandles) {
  TextFile f(file("list.txt"), 4);
  using Op = drivers::DriverOpcode;
  const std::set<Op> published = {
      Op::OPEN, Op::SHARE, Op::CLOSE, Op::CREATE, Op::EMPTY, Op::REMOVE, Op::COPY, Op::RENAME, Op::FLUSH,
      Op::SETfile, Op::SETfileptr, Op::RESETfile, Op::NEXT, Op::GETfileptr, Op::GETfileptrlen, Op::REGETfile,
      Op::POINTERfile, Op::POSITIONfile, Op::EOF_, Op::BYTES, Op::ADD, Op::APPEND, Op::ADDfilelen,
      Op::APPENDlen, Op::PUT, Op::PUTfileptr, Op::PUTfileptrlen, Op::LOCKfile, Op::LOCKfilesec, Op::UNLOCK,
      Op::NAME, Op::SEND, Op::SET_PROPERTY, Op::GET_PROPERTY, Op::GETSTATE, Op::RESTORESTATE, Op::FREESTATE,
  };
  flatfile::testing::expect_published_exactly(f.fcb(), published);
}

}  // namespace
}  // namespace brenvik::text::testing
