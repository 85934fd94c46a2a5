// SEND "IMPORTFILE" on BRISQUET, through the interface object the driver's
// interface routine hands out: the file dialog (with its owner), the pick
// list of the file's tables, and the stored declaration described with its
// OVER partner and nested groups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/base/binding_fixture.h"
#include "drivers/base/dev_dialogs.h"
#include "drivers/base/driver_interface.h"
#include "drivers/base/file_description.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/thread_context.h"
#include "support/temp_dir.h"

extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);
// The caller gets a plain pointer and hands it back with release(), as TearDown does, not with
// delete.
extern "C" brenvik::drivers::DriverInterface* BQT_DrvGetInterface();

namespace brenvik::table_driver::testing {
namespace {

using namespace drivers::testing;
using runtime::TypeCode;

int error_code() { return runtime::current_thread_context().errors().error_code(); }

// ID; G { NAME, INNER { AMOUNT, CODE } }; NICK over NAME's place after G.
std::unique_ptr<TestFile> declaration(const std::string& name) {
  // Five bytes of packed decimal hold nine digits and a sign (5 * 2 - 1 = 9), which is the size
  // the import test expects for this field.
  FieldSpec amount = text(TypeCode::Decimal, 5, "T:AMOUNT");
  amount.places = 2;
  // Offsets: ID takes 0 to 3, NAME 4 to 23, AMOUNT 24 to 28 and CODE 29 to 30, so the next free
  // byte is 31. NICK's -27 takes it back to 4, where both G and NAME begin. Changing any size
  // before NICK means changing -27 too.
  auto file = std::make_unique<TestFile>(std::vector<Entry>{
      field(fixed(TypeCode::Long, "T:ID")), begin("T:G"), field(text(TypeCode::String, 20, "T:NAME")),
      begin("T:INNER"), field(amount), field(fixed(TypeCode::Short, "T:CODE")), end(), end(),
      field(text(TypeCode::String, 4, "T:NICK", -27))},
                                         0x04 /* CREATE */);
  // Key components are field numbers counted from 1, so {1} is T:ID.
  file->add_key({"T:KEYID", {1}, runtime::kKeyPrimary});
  file->fcb().driver_entry = &BRISQUET;
  file->set_file_name(name);
  return file;
}

// Stands in for the user: it records what the driver asks and replies with what the test set
// beforehand. The same answer is given however often the dialog is opened, so the length of
// requests tells how many times the driver asked.
class Dialogs final : public drivers::DevDialogs {
 public:
  drivers::FileDialogAnswer file_dialog(const drivers::FileDialogRequest& request) override {
    requests.push_back(request);
    return answer;
  }
  void pick(drivers::PickList& list) override {
    shown = list.entries();
    title = list.title();
    // The entry is chosen before the key is sent, so that the key acts on that entry. Key 13
    // accepts it; 27 leaves the list without a choice.
    list.choose(choose);
    list.key(key);
  }
  std::vector<drivers::FileDialogRequest> requests;
  drivers::FileDialogAnswer answer;
  std::vector<std::string> shown;
  std::string title;
  std::size_t choose = 0;
  int key = 13;
};

// Both tables go into one physical file, named as path, backslash, exclamation mark and table, so
// that an answer giving only the path leaves a table to be picked.
class Import : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* table : {"PAYERS", "TAGS"}) {
      auto f = declaration(path_ + "\\!" + table);
      // The owner must be on the block before file_create, since the tables are created under it
      // and the imports must later give the same one.
      f->fcb().owner = "Pw9";
      f->fcb().owner_length = runtime::kZeroTerminated;
      runtime::file_create(f->fcb());
      ASSERT_EQ(error_code(), 0) << table;
      runtime::file_destroy(f->fcb());
    }
    drivers::install_dev_dialogs(&dialogs_);
    interface_ = BQT_DrvGetInterface();
    ASSERT_NE(interface_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when an ASSERT has ended SetUp early, and the interface may then still be
    // null.
    if (interface_ != nullptr) interface_->release();
    // The installed pointer leads to a member of this fixture, so it is withdrawn before the
    // fixture is destroyed.
    drivers::install_dev_dialogs(nullptr);
  }

  brenvik::testing::TempDir dir_;
  // Its initializer uses dir_, so it must stay declared after it.
  std::string path_ = dir_.file("IMP.BQT");
  Dialogs dialogs_;
  drivers::DriverInterface* interface_ = nullptr;
};

TEST_F(Import, TheInterfaceAnswersItsKindsAndTheDriversMask) {
  EXPECT_TRUE(interface_->is_kind(1));
  EXPECT_TRUE(interface_->is_kind(2));
  EXPECT_FALSE(interface_->is_kind(3));
  EXPECT_EQ(interface_->file_mask(), "*.bqt");
  EXPECT_EQ(interface_->file_type_name(), "Brisquet Files");
}

TEST_F(Import, TheChosenTableOfTheChosenFileIsDescribed) {
  dialogs_.answer = {0, path_, "Pw9", ""};
  dialogs_.choose = 1;
  TestFile blank({});
  // With no name on the block, the import has to get one from the file dialog.
  blank.set_file_name("");
  blank.fcb().field_description = {};
  blank.fcb().driver_entry = &BRISQUET;
  drivers::FileDescription description;
  blank.fcb().dictionary_file = &description;
  EXPECT_EQ(interface_->import_file(blank.fcb()), 0);
  ASSERT_EQ(dialogs_.requests.size(), 1u);
  EXPECT_EQ(dialogs_.requests[0].title, "Open Brisquet File");
  EXPECT_EQ(dialogs_.requests[0].filter, "Brisquet Files (*.bqt)|*.BQT|All Files (*.*)|*.*");
  EXPECT_EQ(dialogs_.shown, (std::vector<std::string>{"PAYERS", "TAGS"}));
  EXPECT_EQ(dialogs_.title, "Select Brisquet Table");
  // Groups count as entries and their ends do not: ID, G, NAME, INNER, AMOUNT, CODE, NICK.
  ASSERT_EQ(description.fields.size(), 7u);
  EXPECT_EQ(description.fields[1].type, TypeCode::Group);
  EXPECT_EQ(description.fields[1].members, 4u);  // NAME, INNER and INNER's two
  EXPECT_EQ(description.fields[3].members, 2u);
  EXPECT_EQ(description.fields[4].size, 9u);
  EXPECT_EQ(description.fields[4].places, 2u);
  EXPECT_EQ(description.fields[6].label, "T:NICK");
  EXPECT_EQ(description.fields[6].over, 2u);  // the first earlier field at its offset: G
  ASSERT_EQ(description.keys.size(), 1u);
  EXPECT_EQ(description.keys[0].components, (std::vector<std::uint32_t>{1}));
  // description is declared after blank and so is destroyed first; the block must not keep
  // pointing at it.
  blank.fcb().dictionary_file = nullptr;
  runtime::file_destroy(blank.fcb());
}

TEST_F(Import, CancellingThePickListAnswers37AndAWrongOwnerAsksOnceMore) {
  TestFile blank({});
  blank.set_file_name("");
  blank.fcb().field_description = {};
  blank.fcb().driver_entry = &BRISQUET;
  dialogs_.answer = {0, path_, "Pw9", ""};
  dialogs_.key = 27;
  EXPECT_EQ(interface_->import_file(blank.fcb()), 37);
  runtime::file_destroy(blank.fcb());

  TestFile named({});
  named.fcb().field_description = {};
  named.fcb().driver_entry = &BRISQUET;
  named.set_file_name(path_ + "\\!PAYERS");  // the right name, but no owner: 36, then the dialog once
  dialogs_.key = 13;
  // Drops the request logged by the cancelled import above, so that the count below covers the
  // second import alone.
  dialogs_.requests.clear();
  dialogs_.answer = {0, path_ + "\\!PAYERS", "wrong", ""};
  EXPECT_EQ(interface_->import_file(named.fcb()), runtime::kInvalidDataFile);
  EXPECT_EQ(dialogs_.requests.size(), 1u);
  runtime::file_destroy(named.fcb());
}

}  // namespace
}  // namespace brenvik::table_driver::testing
