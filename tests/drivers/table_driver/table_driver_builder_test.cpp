// The driver-string builder of BRISQUET, reached through the interface
// object as a development tool reaches it, on the scripted front end: the
// lists show the string's settings, OK writes the edited ones back, Cancel
// changes nothing, the encryption-only form hides the rest, and Help asks
// for the builder's page with the window left open.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "support/builder_fixture.h"

// Plays the user of the builder window and checks the answer and the driver string that come back.
// In the first two tests a callback gets the window's number, reads and sets its controls and ends
// by pressing a button, after which the answer (1 for OK, 0 for Cancel) and the text are compared.
// The help test starts the builder on a thread of its own instead, because it has to look at the
// window between two presses.
extern "C" brenvik::drivers::DriverInterface* BQT_DrvGetInterface();

namespace brenvik::table_driver::testing {
namespace {

// The builder's controls (the window's own numbering).
constexpr int kTcf = 2, kDecimalCheck = 4, kKey = 11, kHash = 13, kForceHash = 15, kNotice = 16, kOk = 17,
              kCancel = 18, kHelp = 19;

class Builder : public fakes::BuilderFixture {
 protected:
  Builder() : BuilderFixture(BQT_DrvGetInterface()) {}
};

TEST_F(Builder, OkWritesTheEditedSettingsBackAndKeepsWhatItDoesNotEdit) {
  // The callback checks with EXPECT, which carries on after a failure, so the press that ends the
  // window is still reached.
  const auto [answer, text] =
      build("/TCF='/data/T.TCF' /KeyAlgorithm=26115 /ForceKey=TRUE /FULLBUILD=ON", false, [&](int window) {
        const runtime::Window& w = *system_.window(window);
        EXPECT_EQ(system_.snapshot(window).title, "Brisquet Driver String Builder");
        EXPECT_EQ(w.control(kTcf).text, "/data/T.TCF");
        const runtime::Control key = w.control(kKey);
        // Selections count from 1 and 0 means no row, so row 2 is items[1]; the guard keeps a 0
        // from indexing before the list.
        EXPECT_EQ(key.selection > 0 ? key.items[static_cast<std::size_t>(key.selection - 1)] : "", "CALG_3DES");
        EXPECT_NE(w.control(kNotice).text.find("casual reading"), std::string::npos);
        EXPECT_TRUE(system_.set_user_selection(window, kKey, 2));  // CALG_RC4, after the empty row
        const runtime::Control hash = w.control(kHash);
        const auto sha = std::find(hash.items.begin(), hash.items.end(), "CALG_SHA");
        EXPECT_NE(sha, hash.items.end());
        EXPECT_TRUE(system_.set_user_selection(window, kHash, static_cast<int>(sha - hash.items.begin()) + 1));
        EXPECT_TRUE(system_.set_user_checked(window, kForceHash, true));
        // The box works in reverse: ticking it puts DECIMALCHECK=OFF in the string.
        EXPECT_TRUE(system_.set_user_checked(window, kDecimalCheck, true));
        EXPECT_TRUE(front_->accept(window, kOk));
      });
  EXPECT_EQ(answer, 1);
  EXPECT_NE(text.find("KEYALGORITHM=26625"), std::string::npos) << text;
  EXPECT_NE(text.find("HASHALGORITHM=32772"), std::string::npos) << text;
  EXPECT_NE(text.find("FORCEHASH=TRUE"), std::string::npos) << text;
  EXPECT_NE(text.find("FORCEKEY=TRUE"), std::string::npos) << text;
  EXPECT_NE(text.find("DECIMALCHECK=OFF"), std::string::npos) << text;
  EXPECT_NE(text.find("/TCF="), std::string::npos) << text;
  EXPECT_NE(text.find("/FULLBUILD=ON"), std::string::npos) << text;
}

TEST_F(Builder, CancelLeavesTheStringAndTheEncryptionFormHidesTheRest) {
  const std::string start = "/KeyAlgorithm=26625 /HideNonEncrypt=ON";
  const auto [answer, text] = build(start, false, [&](int window) {
    EXPECT_EQ(system_.snapshot(window).title, "Set Encryption Properties");
    EXPECT_FALSE(system_.window(window)->shown(kTcf));
    EXPECT_TRUE(system_.window(window)->shown(kKey));
    EXPECT_EQ(system_.snapshot(window).size.height, 182 - 28);
    EXPECT_TRUE(front_->accept(window, kCancel));
  });
  EXPECT_EQ(answer, 0);
  // The comparison is exact, so even the mixed case of the names must survive; OK writes
  // KeyAlgorithm back as KEYALGORITHM.
  EXPECT_EQ(text, start);
}

TEST_F(Builder, HelpAsksForTheBuildersPageAndLeavesTheWindowOpen) {
  std::string driver_string = "/TCF='/data/T.TCF'";
  std::promise<int> done;
  // builder_window returns only when the window closes, so its answer comes through the promise.
  const int thread = threads_.start([&] { done.set_value(interface_->builder_window(driver_string, false)); });
  const int window = front_->window_of(thread);
  ASSERT_NE(window, 0);
  ASSERT_TRUE(front_->accept(window, kHelp));
  // The press is handled on the builder's thread; read before that thread is idle, the list of
  // requests could still be empty.
  ASSERT_TRUE(front_->wait_idle(thread));
  const std::vector<runtime::HelpRequest> asked = front_->help_requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, runtime::HelpKind::page);
  EXPECT_EQ(asked[0].page, "DrvStrBqt.htm");
  EXPECT_EQ(front_->window_of(thread), window);  // still open
  // Without this press the wait for the answer below would not end.
  ASSERT_TRUE(front_->accept(window, kCancel));
  EXPECT_EQ(done.get_future().get(), 0);
  // The thread works on driver_string by reference, so it is joined before the string is compared.
  runtime::join_thread(thread);
  EXPECT_EQ(driver_string, "/TCF='/data/T.TCF'");
}

}  // namespace
}  // namespace brenvik::table_driver::testing
