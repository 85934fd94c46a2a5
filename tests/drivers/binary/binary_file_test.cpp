// Whole-file operations through the entry: CREATE, OPEN and its modes and
// errors, NAME, REMOVE, COPY and RENAME, and declarations the driver refuses.

#include <filesystem>
#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

TEST_F(BinaryDriverTest, CreateMakesAnEmptyFileAndLeavesItClosed) {
  struct Case {
    const char* name;
    bool exists_before;
    std::uint8_t attributes;
    int error;
  };
  const std::vector<Case> cases = {
      {"new file", false, kFileCreate, 0},
      {"existing file is emptied", true, kFileCreate, 0},
      {"no CREATE attribute", true, 0, kNoCreateAttribute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one path, so whatever the previous case left is removed before this one sets
    // up its own starting state.
    std::filesystem::remove(file("new"));
    if (c.exists_before) write_bytes(file("new"), pattern(50));
    BinaryFile f(file("new"), Layout{10, 0}, c.attributes);
    file_create(f.fcb());
    EXPECT_EQ(error_code(), c.error);
    if (c.error == 0) {
      EXPECT_TRUE(std::filesystem::exists(file("new")));
      // The existing file held 50 bytes, so a size of 0 shows that CREATE emptied it and did not
      // merely accept it.
      EXPECT_EQ(std::filesystem::file_size(file("new")), 0u);
      // Not left open: OPEN succeeds rather than answering "already open".
      EXPECT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
      EXPECT_EQ(error_code(), 0);
      EXPECT_EQ(file_records(f.fcb()), 0);
    } else {
      // A CREATE refused for want of the attribute must leave the old 50 bytes in place, so the
      // refusal has to come before the file is emptied.
      EXPECT_EQ(std::filesystem::file_size(file("new")), 50u);
    }
  }
}

TEST_F(BinaryDriverTest, OpenErrors) {
  write_bytes(file("here"), pattern(10));
  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  // A missing folder answers 3 while a missing file in an existing folder answers kFileNotFound,
  // so a program can tell the two apart.
  const std::vector<Case> cases = {
      {"missing file", file("absent"), kFileNotFound},
      {"missing folder", file("nowhere/absent"), 3},
      {"empty name", "", kInvalidFilename},
      {"path too long", dir_.path() + "/" + std::string(300, 'n'), kInvalidFilename},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinaryFile f(c.path, Layout{10, 0});
    file_open(f.fcb(), kReadWriteDenyNone);
    EXPECT_EQ(error_code(), c.error);
    // The error record also says which file failed, identified by the address of its control
    // block.
    EXPECT_EQ(current_thread_context().errors().error_file().id, &f.fcb());
    // Nothing is open: a read is refused as on any closed file.
    file_records(f.fcb());
    EXPECT_EQ(error_code(), kFileNotOpen);
  }
}

TEST_F(BinaryDriverTest, OpenTwiceAndSharingConflicts) {
  write_bytes(file("shared"), pattern(10));
  BinaryFile a(file("shared"), Layout{10, 0});
  // Two control blocks on one path act as two separate FILEs. A second OPEN of the same block
  // answers kFileAlreadyOpen, while the other block runs into the deny-all sharing and gets
  // kAccessDenied.
  BinaryFile b(file("shared"), Layout{10, 0});
  ASSERT_EQ(file_open(a.fcb(), kReadWriteDenyAll), 0);
  file_open(a.fcb(), kReadWriteDenyAll);
  EXPECT_EQ(error_code(), kFileAlreadyOpen);
  file_open(b.fcb(), kReadOnlyDenyNone);
  EXPECT_EQ(error_code(), kAccessDenied);
  // Closing a gives up its deny-all hold, so the very OPEN of b that was just refused now succeeds
  // on the same block.
  ASSERT_EQ(file_close(a.fcb()), 0);
  EXPECT_EQ(file_open(b.fcb(), kReadOnlyDenyNone), 0);
  EXPECT_EQ(error_code(), 0);
}

TEST_F(BinaryDriverTest, NameIsTheOpenedPathOrTheFileName) {
  write_bytes(file("named"), pattern(10));
  BinaryFile f(file("named"), Layout{10, 0});
  EXPECT_EQ(file_name(f.fcb()), file("named"));
  ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
  // Before OPEN the name is returned as declared; afterwards it is absolute and normalized. The
  // expected path is built with lexically_normal, which works on the text alone and does not
  // resolve symbolic links.
  EXPECT_EQ(file_name(f.fcb()), std::filesystem::absolute(file("named")).lexically_normal().string());
}

TEST_F(BinaryDriverTest, RemoveCopyAndRename) {
  const Bytes contents = pattern(20);
  struct Case {
    const char* name;
    bool exists;
    std::string path;
    // Lambdas without captures convert to this plain function pointer. REMOVE ignores the target,
    // which lets all three operations share one column.
    std::int32_t (*run)(FileControlBlock&, const std::string& target);
    int error;
    bool source_after;
    bool target_after;
  };
  const std::string target = file("target");
  const std::vector<Case> cases = {
      {"remove", true, file("src"), [](FileControlBlock& f, const std::string&) { return file_remove(f); }, 0,
       false, false},
      {"remove missing", false, file("src"),
       [](FileControlBlock& f, const std::string&) { return file_remove(f); }, kFileNotFound, false, false},
      {"remove in a missing folder", false, file("none/src"),
       [](FileControlBlock& f, const std::string&) { return file_remove(f); }, 3, false, false},
      {"copy", true, file("src"), [](FileControlBlock& f, const std::string& t) { return file_copy(f, t); }, 0,
       true, true},
      {"copy missing", false, file("src"),
       [](FileControlBlock& f, const std::string& t) { return file_copy(f, t); }, kFileNotFound, false, false},
      {"rename", true, file("src"), [](FileControlBlock& f, const std::string& t) { return file_rename(f, t); },
       0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files go first because copy leaves source and target behind, and the copy missing case
    // after it expects to find neither.
    std::filesystem::remove(file("src"));
    std::filesystem::remove(target);
    if (c.exists) write_bytes(file("src"), contents);
    BinaryFile f(c.path, Layout{10, 0});
    c.run(f.fcb(), target);
    EXPECT_EQ(error_code(), c.error);
    // The check uses the case's own path, not src, because one case points into a folder that does
    // not exist; exists simply answers false there.
    EXPECT_EQ(std::filesystem::exists(c.path), c.source_after);
    EXPECT_EQ(std::filesystem::exists(target), c.target_after);
    if (c.target_after) {
      EXPECT_EQ(read_bytes(target), contents);
    }
  }
}

TEST_F(BinaryDriverTest, RemoveOfAnOpenFileIsRefused) {
  write_bytes(file("busy"), pattern(10));
  BinaryFile f(file("busy"), Layout{10, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyAll), 0);
  file_remove(f.fcb());
  EXPECT_EQ(error_code(), kFileAlreadyOpen);
  // This block never opened the file, so it cannot answer kFileAlreadyOpen. It is refused because
  // f holds the file with deny-all, hence the different code.
  BinaryFile other(file("busy"), Layout{10, 0});
  file_remove(other.fcb());
  EXPECT_EQ(error_code(), kAccessDenied);
  EXPECT_TRUE(std::filesystem::exists(file("busy")));
}

// A declaration the driver cannot store is refused when the file is first
// used, and the next call starts with a fresh control block.
TEST_F(BinaryDriverTest, KeysAndMemosAreRefused) {
  write_bytes(file("decl"), pattern(10));
  struct Case {
    const char* name;
    bool key;
  };
  for (const Case& c : {Case{"key", true}, Case{"memo", false}}) {
    SCOPED_TRACE(c.name);
    BinaryFile f(file("decl"), Layout{10, 0});
    // The control block is given pointers to these local descriptors, so they must stay alive
    // through both OPEN calls below.
    const std::int32_t components[] = {1};
    KeyDescriptor key;
    key.label = "BIN:KEY";
    key.label_length = kZeroTerminated;
    key.component_count = 1;
    key.components = components;
    key.owner = &f.fcb();
    KeyDescriptor* keys[] = {&key};
    MemoDescriptor memo;
    memo.label = "BIN:MEMO";
    memo.label_length = kZeroTerminated;
    memo.size = 100;
    MemoDescriptor* memos[] = {&memo};
    if (c.key) {
      f.fcb().keys = keys;
      f.fcb().key_count = 1;
    } else {
      f.fcb().memos = memos;
      f.fcb().memo_count = 1;
    }
    file_open(f.fcb(), kReadOnlyDenyNone);
    EXPECT_EQ(error_code(), kInvalidRecordDeclaration);
    // A null driver_block shows that the refused OPEN left no driver state attached, which lets
    // the mended declaration be taken up by the same control block.
    EXPECT_EQ(f.fcb().driver_block, nullptr);
    // Once the declaration is mended the file opens.
    f.fcb().key_count = 0;
    f.fcb().memo_count = 0;
    // Block, path and mode are the same as in the refused OPEN, so only the removed key or memo
    // can account for the success.
    EXPECT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    EXPECT_EQ(error_code(), 0);
  }
}

// The state rules decide, through the real entry, what a misplaced
// statement answers.
TEST_F(BinaryDriverTest, StateRulesThroughTheEntry) {
  write_bytes(file("rules"), pattern(20));
  BinaryFile f(file("rules"), Layout{10, 0});
  struct Case {
    const char* name;
    std::int32_t (*run)(FileControlBlock&);
    int error;
  };
  const std::vector<Case> closed = {
      {"NEXT on a closed file", file_next, kFileNotOpen},
      {"ADD on a closed file", file_add, kFileNotOpen},
      {"RECORDS on a closed file", file_records, kFileNotOpen},
      {"FLUSH on a closed file", file_flush, kFileNotOpen},
  };
  for (const Case& c : closed) {
    SCOPED_TRACE(c.name);
    c.run(f.fcb());
    EXPECT_EQ(error_code(), c.error);
  }
  // Opened for reading and writing with full sharing, so PUT fails for lack of a current record
  // and not for lack of write access, and EMPTY finds no exclusive access.
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  const std::vector<Case> open = {
      {"NEXT before SET", file_next, kRecordNotAvailable},
      {"PREVIOUS before SET", file_previous, kRecordNotAvailable},
      {"PUT without a current record", file_put, kRecordNotAvailable},
      {"POINTER without a current record", file_pointer, kRecordNotAvailable},
      {"EMPTY without exclusive access", file_empty, kExclusiveAccessRequired},
      {"UNLOCK without a lock", file_unlock, 0},  // skipped silently
      {"REMOVE while open", file_remove, kFileAlreadyOpen},
  };
  for (const Case& c : open) {
    SCOPED_TRACE(c.name);
    // The UNLOCK case expects 0 right after EMPTY has failed, so the old error is cleared first;
    // otherwise a statement that is skipped silently could appear to report it.
    current_thread_context().errors().clear_error();
    c.run(f.fcb());
    EXPECT_EQ(error_code(), c.error);
  }
  // Unsupported operations answer 80.
  for (std::int32_t opcode : {15, 18, 22, 36, 56, 58, 91}) {
    SCOPED_TRACE(opcode);
    // The opcode goes straight to the driver entry with four zero argument slots, on a file that
    // is still open, so the answer cannot be put down to a closed file.
    call(f.fcb(), opcode);
    EXPECT_EQ(error_code(), kUnsupportedFileDriverFunction);
  }
  // A failed CREATE marks the block to be dropped: the next call starts
  // afresh, with the file closed.
  file_create(f.fcb());
  // This answer also shows that none of the refused statements above, REMOVE included, closed the
  // file.
  EXPECT_EQ(error_code(), kFileAlreadyOpen);
  file_records(f.fcb());
  EXPECT_EQ(error_code(), kFileNotOpen);
}

TEST_F(BinaryDriverTest, OpenModeSetsExclusiveAndWriteAccess) {
  write_bytes(file("modes"), pattern(20));
  struct Case {
    std::int32_t mode;
    // LOCK gives exclusive access; UNLOCK takes it back unless the open
    // mode keeps writers out. EMPTY needs it.
    bool exclusive_after_unlock;
  };
  const std::vector<Case> cases = {
      {kReadWriteDenyNone, false}, {kReadWriteDenyAll, true}, {kReadWriteDenyWrite, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // EMPTY goes through in some passes, so the 20 bytes are written again and every mode starts
    // from the same file.
    write_bytes(file("modes"), pattern(20));
    BinaryFile f(file("modes"), Layout{10, 0});
    ASSERT_EQ(file_open(f.fcb(), c.mode), 0);
    ASSERT_EQ(file_lock(f.fcb()), 0);
    ASSERT_EQ(error_code(), 0);
    ASSERT_EQ(file_unlock(f.fcb()), 0);
    ASSERT_EQ(error_code(), 0);
    // EMPTY serves as the probe for exclusive access after the LOCK and UNLOCK pair: with 0x42 it
    // is refused, while 0x12 and 0x22 still let it through.
    file_empty(f.fcb());
    EXPECT_EQ(error_code(), c.exclusive_after_unlock ? 0 : kExclusiveAccessRequired);
  }
}

}  // namespace
}  // namespace brenvik::binary::testing
