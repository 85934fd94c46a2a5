// drvdev's player over the text and binary drivers' interface objects,
// without windows: ASCII's import asks for a file when given no name and
// prints the one line field, the file's completed name and CREATE; DOS's
// import prints its warning box and answers 37.

#include <gtest/gtest.h>

#include <string>

#include "devtool/devtool_player.h"
#include "support/temp_dir.h"

// Declared by hand with C linkage, so the signature has to be kept equal to the driver's
// definition: the linker compares the name alone.
extern "C" std::int32_t ASCII(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                              const brenvik::runtime::ArgumentSlot* args);
extern "C" std::int32_t DOS(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                            const brenvik::runtime::ArgumentSlot* args);
extern "C" brenvik::drivers::DriverInterface* ASC_DrvGetInterface();
extern "C" brenvik::drivers::DriverInterface* DOS_DrvGetInterface();

namespace brenvik::devtool {
namespace {

class FlatFilePlayer : public ::testing::Test {
 protected:
  void SetUp() override { drivers::install_dev_dialogs(&dialogs_); }
  // The dialogs are uninstalled first, while dialogs_ still exists, and the interfaces are
  // released once no dialog can be asked for.
  void TearDown() override {
    drivers::install_dev_dialogs(nullptr);
    text_->release();
    binary_->release();
  }
  ScriptDialogs dialogs_;
  drivers::DriverInterface* text_ = ASC_DrvGetInterface();
  drivers::DriverInterface* binary_ = DOS_DrvGetInterface();
  // Members are built in the order they are declared, so the interfaces and the dialogs must stay
  // above the players that are given them.
  Player text_player_{*text_, &ASCII, &dialogs_};
  Player binary_player_{*binary_, &DOS, &dialogs_};
  brenvik::testing::TempDir dir_;
};

TEST_F(FlatFilePlayer, TheTextDriverDescribesALineFileNamedOrChosen) {
  const std::string line_field = "ok 1 fields, 0 memos, 0 keys\n";
  EXPECT_EQ(text_player_.run_line("import " + dir_.file("Drolm.prn")),
            line_field + "file " + dir_.file("Drolm.prn") + " create\nfield 1 Line type 18 size 255");
  // One answer serves one dialog. The first import uses it up and "notes" is completed to
  // "notes.TXT"; the second finds none, which counts as cancelled and gives err 37.
  ASSERT_EQ(text_player_.run_line("answer file " + dir_.file("notes")), "ok");
  EXPECT_EQ(text_player_.run_line("import"),
            "file dialog \"Open ASCII File\" filter \"Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*\"\n" +
                line_field + "file " + dir_.file("notes.TXT") + " create\nfield 1 Line type 18 size 255");
  EXPECT_EQ(text_player_.run_line("import"),
            "file dialog \"Open ASCII File\" filter \"Text Files (*.txt,*.doc)|*.TXT;*.DOC|All Files (*.*)|*.*\"\n"
            "err 37 File Not Open");
}

// The refusal comes with the same err 37 as a cancelled dialog, so it is the warning line that
// tells the two apart.
TEST_F(FlatFilePlayer, TheBinaryDriverWarnsAndRefuses) {
  EXPECT_EQ(binary_player_.run_line("import " + dir_.file("TERCTTAX.001")),
            "warning \"File Import\": File Driver does not support File Import\nerr 37 File Not Open");
  EXPECT_EQ(binary_player_.run_line("interface"), "ok kind1 1 kind2 1 kind3 0 usage 1 mask *.* type DOS Files");
}

}  // namespace
}  // namespace brenvik::devtool
