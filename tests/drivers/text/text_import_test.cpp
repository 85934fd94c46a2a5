// SEND "IMPORTFILE" on ASCII, as a development tool sends it on a FILE
// without a declaration, directly and through the interface object: the
// file dialog when the FILE has no name, the name completed with ".TXT",
// the CREATE attribute, the description of the one line field, and a fresh
// control block on the next call.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/file_description.h"
#include "text_file_fixture.h"

extern "C" brenvik::drivers::DriverInterface* ASC_DrvGetInterface();

namespace brenvik::text::testing {
namespace {

using namespace runtime;

class RecordingDialogs final : public drivers::DevDialogs {
 public:
  drivers::FileDialogAnswer file_dialog(const drivers::FileDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  void pick(drivers::PickList& list) override { list.key(drivers::kPickCancel); }
  std::vector<drivers::FileDialogRequest> requests;
  drivers::FileDialogAnswer answer;  // cancelled unless a test says otherwise
};

// The FILE a tool imports into: a name or none, no declaration, no record.
class ToolFile {
 public:
  explicit ToolFile(std::string name) : name_(std::move(name)) {
    fcb_.driver_entry = &ASCII;
    if (!name_.empty()) {
      fcb_.file_name = name_.c_str();
      fcb_.file_name_length = kZeroTerminated;
    }
    fcb_.dictionary_file = &description;
  }
  ToolFile(const ToolFile&) = delete;
  ToolFile& operator=(const ToolFile&) = delete;
  ~ToolFile() {
    fcb_.dictionary_file = nullptr;
    file_destroy(fcb_);
  }
  FileControlBlock& fcb() { return fcb_; }
  drivers::FileDescription description;

 private:
  std::string name_;
  FileControlBlock fcb_;
};

class TextImport : public TextDriverTest {
 protected:
  void SetUp() override { drivers::install_dev_dialogs(&dialogs_); }
  void TearDown() override {
    drivers::install_dev_dialogs(nullptr);
    interface_->release();
  }
  RecordingDialogs dialogs_;
  drivers::DriverInterface* interface_ = ASC_DrvGetInterface();
};

void expect_one_line_field(const drivers::FileDescription& d) {
  ASSERT_EQ(d.fields.size(), 1u);
  const drivers::FieldDescription& line = d.fields[0];
  EXPECT_EQ(line.label, "Line");
  EXPECT_EQ(line.name, "Line");
  EXPECT_EQ(line.type, TypeCode::String);
  EXPECT_EQ(line.size, 255u);
  EXPECT_EQ(line.places, 0u);
  EXPECT_EQ(line.dimension, 0u);
  EXPECT_EQ(line.over, 0u);
  EXPECT_TRUE(d.memos.empty());
  EXPECT_TRUE(d.keys.empty());
}

TEST_F(TextImport, AFileWithoutANameIsAskedForAndDescribedAsOneLineField) {
  dialogs_.answer = {0, file("notes"), "", ""};
  ToolFile tool("");
  EXPECT_EQ(interface_->import_file(tool.fcb()), 0);
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  const drivers::FileDialogRequest& asked = dialogs_.requests[0];
  EXPECT_EQ(asked.title, "Open ASCII File");
  EXPECT_EQ(asked.filter, "Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*");
  EXPECT_EQ(asked.default_extension, "TXT");
  // The plain file-open dialog: no owner, no driver string.
  EXPECT_EQ(asked.flags & (drivers::file_dialog_flag::kAskOwner | drivers::file_dialog_flag::kAskDriverString), 0u);
  EXPECT_NE(tool.fcb().attributes & kFileCreate, 0);
  EXPECT_EQ(tool.description.file_name, file("notes.TXT"));
  expect_one_line_field(tool.description);
}

TEST_F(TextImport, ANamedFileIsNotAskedForAndItsNameIsCompletedWithTxt) {
  const std::string cwd = std::filesystem::current_path().string();
  struct Case {
    std::string name;
    std::string described;
  };
  const std::vector<Case> cases = {
      {file("LOG"), file("LOG.TXT")},
      {file("report.doc"), file("report.doc")},      // an extension of its own stays
      {dir_.path() + "\\sub\\Drolm.prn", file("sub/Drolm.prn")},  // the program's separators
      {"relative", cwd + "/relative.TXT"},           // against the working directory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFile tool(c.name);
    file_send(tool.fcb(), "IMPORTFILE");
    EXPECT_EQ(error_code(), 0);
    EXPECT_TRUE(dialogs_.requests.empty());
    EXPECT_NE(tool.fcb().attributes & kFileCreate, 0);
    EXPECT_EQ(tool.description.file_name, c.described);
    expect_one_line_field(tool.description);
  }
  // Nothing was made on disk: the description is all an import gives.
  EXPECT_FALSE(std::filesystem::exists(file("LOG.TXT")));
  EXPECT_FALSE(std::filesystem::exists(cwd + "/relative.TXT"));
}

TEST_F(TextImport, ACancelledDialogAnOpenFileAndABadNameDescribeNothing) {
  {
    SCOPED_TRACE("the dialog cancelled");
    ToolFile tool("");
    EXPECT_EQ(interface_->import_file(tool.fcb()), kFileNotOpen);
    EXPECT_EQ(error_code(), kFileNotOpen);  // posted as the entry posts it
    EXPECT_EQ(dialogs_.requests.size(), 1u);
    EXPECT_EQ(tool.fcb().attributes & kFileCreate, 0);
    EXPECT_TRUE(tool.description.fields.empty());
  }
  {
    SCOPED_TRACE("the dialog chose an empty name");
    dialogs_.answer = {0, "", "", ""};
    ToolFile tool("");
    EXPECT_EQ(interface_->import_file(tool.fcb()), kFileNotOpen);
    EXPECT_TRUE(tool.description.fields.empty());
  }
  {
    SCOPED_TRACE("a name without a file part");
    ToolFile tool(dir_.path() + "/");
    EXPECT_EQ(interface_->import_file(tool.fcb()), kInvalidFilename);
    EXPECT_EQ(tool.fcb().attributes & kFileCreate, 0);
    EXPECT_TRUE(tool.description.fields.empty());
  }
  {
    SCOPED_TRACE("an open file");
    write_text(file("open.txt"), "one\r\n");
    TextFile f(file("open.txt"), 10, {}, Extra::kNone, 0);
    drivers::FileDescription description;
    f.fcb().dictionary_file = &description;
    ASSERT_EQ(file_open(f.fcb(), kReadOnlyDenyNone), 0);
    dialogs_.requests.clear();
    EXPECT_EQ(interface_->import_file(f.fcb()), kFileNotOpen);
    EXPECT_TRUE(dialogs_.requests.empty());
    EXPECT_EQ(f.fcb().attributes & kFileCreate, 0);
    EXPECT_TRUE(description.fields.empty());
    // Still open, on the same block: the line reads.
    file_set(f.fcb());
    file_next(f.fcb());
    EXPECT_EQ(error_code(), 0);
    EXPECT_EQ(f.line(), padded("one", 10));
    f.fcb().dictionary_file = nullptr;
  }
}

TEST_F(TextImport, TheNextCallAfterAnImportStartsOnAFreshBlock) {
  // The line end set by SEND lasts for the attachment; after IMPORTFILE on
  // the closed file the next call has a new attachment with the default.
  TextFile f(file("fresh.txt"), 10);
  file_send(f.fcb(), "ENDOFRECORD=1,10");
  EXPECT_EQ(file_send(f.fcb(), "ENDOFRECORD"), "\n");
  file_send(f.fcb(), "IMPORTFILE");
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(file_send(f.fcb(), "ENDOFRECORD"), "\r\n");
}

}  // namespace
}  // namespace brenvik::text::testing
