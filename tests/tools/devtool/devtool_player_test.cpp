// drvdev's player over the table driver's interface object: what it prints
// for the interface, a pick list answered by the script, and the import of a
// stored, enciphered file through the file dialog (with its owner).

#include <gtest/gtest.h>

#include <string>

#include "devtool/devtool_player.h"
#include "drvsh/drvsh_session.h"
#include "support/temp_dir.h"

// These two names are all the test needs from the driver: the entry point that carries out file
// operations and the object that describes it to the tools.
extern "C" std::int32_t BRISQUET(std::int32_t opcode, brenvik::runtime::FileControlBlock* file,
                                 const brenvik::runtime::ArgumentSlot* args);
extern "C" brenvik::drivers::DriverInterface* BQT_DrvGetInterface();

namespace brenvik::devtool {
namespace {

// The player keeps working with dialogs_ and the interface, so both are declared before it and
// outlive it when the fixture is destroyed.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { drivers::install_dev_dialogs(&dialogs_); }
  void TearDown() override {
    drivers::install_dev_dialogs(nullptr);
    interface_->release();
  }
  ScriptDialogs dialogs_;
  drivers::DriverInterface* interface_ = BQT_DrvGetInterface();
  Player player_{*interface_, &BRISQUET, &dialogs_};
};

TEST_F(PlayerTest, TellsTheInterfaceAndPlaysThePickList) {
  EXPECT_EQ(player_.run_line("interface"), "ok kind1 1 kind2 1 kind3 0 usage 1 mask *.bqt type Brisquet Files");
  EXPECT_EQ(player_.run_line("pick A|B|C"), "err 37");  // no answer given: cancelled
  // Picks count from 1, so 3 of A|B|C is C. The answer has to be given before the pick that uses
  // it.
  EXPECT_EQ(player_.run_line("answer pick 3"), "ok");
  EXPECT_EQ(player_.run_line("pick A|B|C"), "ok C");
  EXPECT_EQ(player_.run_line("builder /KeyAlgorithm=26115"), "ok 0 /KeyAlgorithm=26115");  // no windows
  EXPECT_EQ(player_.run_line("# a comment"), "");
}

TEST_F(PlayerTest, ImportsAnEncipheredFileGivenItsOwnerInTheDialog) {
  brenvik::testing::TempDir dir;
  const std::string path = dir.file("IMP.BQT");
  {
    // The file is written by a session with the owner Pw9. The block ends that session before the
    // player opens the same file.
    drvsh::Session writer(&BRISQUET, "Pw9");
    bool quit = false;
    ASSERT_EQ(writer.run_line("open " + path, quit), "ok");
    ASSERT_EQ(writer.run_line("add 1 Smith 10.00", quit), "ok");
  }
  ASSERT_EQ(player_.run_line("answer file " + path + " Pw9"), "ok");
  const std::string out = player_.run_line("import");
  EXPECT_NE(out.find("file dialog \"Open Brisquet File\""), std::string::npos) << out;
  EXPECT_NE(out.find("ok 3 fields, 0 memos, 2 keys"), std::string::npos) << out;
  EXPECT_NE(out.find("field 3 DRV:AMOUNT type 10 size 7 places 2"), std::string::npos) << out;
  EXPECT_NE(out.find("key DRV:KNAME state 5 components +2 +1"), std::string::npos) << out;
  // Output may end up in a log, so the owner given in the answer must not be repeated there.
  EXPECT_EQ(out.find("Pw9"), std::string::npos) << "the owner was printed";
  // The same file with another owner must fail with err 36, which shows that the first import
  // succeeded because of the owner.
  ASSERT_EQ(player_.run_line("answer file " + path + " wrong"), "ok");
  EXPECT_NE(player_.run_line("import").find("err 36"), std::string::npos);
}

}  // namespace
}  // namespace brenvik::devtool
