// The "ASCII Driver String Builder", reached through the text driver's
// interface object on the scripted front end: its rows show the string's
// switches, OK writes back what was changed (defaults are not written), a
// switch it does not know is kept, Cancel changes nothing.

#include <gtest/gtest.h>

#include <future>
#include <string>

#include "drivers/base/option_builder_window.h"
#include "support/builder_fixture.h"

extern "C" brenvik::drivers::DriverInterface* ASC_DrvGetInterface();

namespace brenvik::text::testing {
namespace {

// Row i's control is 2i + 2: buffers, quick scan, clip, Ctrl-Z, end of record, TAB.
constexpr int kBuffers = 2, kQuickScan = 4, kClip = 6, kEndOfRecord = 10, kTab = 12;

class TextBuilder : public fakes::BuilderFixture {
 protected:
  TextBuilder() : BuilderFixture(ASC_DrvGetInterface()) {}
  std::pair<int, std::string> build(std::string driver_string, const std::function<void(int)>& user) {
    return BuilderFixture::build(std::move(driver_string), false, user);
  }
};

TEST_F(TextBuilder, OkWritesTheChangedSwitchesAndKeepsTheUnknownOnes) {
  EXPECT_EQ(interface_->file_mask(), "*.txt;*.doc");
  EXPECT_EQ(interface_->file_type_name(), "Text Files");
  const auto [answer, text] = build("/TAB=4 /QUICKSCAN=ON /WHATEVER=1", [&](int window) {
    const runtime::Window& w = *system_.window(window);
    EXPECT_EQ(system_.snapshot(window).title, "ASCII Driver String Builder");
    EXPECT_EQ(w.control(kTab).text, "4");
    EXPECT_EQ(w.control(kQuickScan).selection, 3);  // ON
    EXPECT_TRUE(w.control(kClip).checked);
    EXPECT_TRUE(system_.set_user_text(window, kBuffers, "12"));
    EXPECT_TRUE(system_.set_user_text(window, kEndOfRecord, "1,10"));
    EXPECT_TRUE(system_.set_user_text(window, kTab, "8"));  // back to the default
    EXPECT_TRUE(system_.set_user_checked(window, kClip, false));
    EXPECT_TRUE(system_.set_user_selection(window, kQuickScan, 2));  // OFF
    EXPECT_TRUE(front_->accept(window, drivers::kBuilderOk));
  });
  EXPECT_EQ(answer, 1);
  EXPECT_NE(text.find("FILEBUFFERS=12"), std::string::npos) << text;
  EXPECT_NE(text.find("ENDOFRECORD="), std::string::npos) << text;
  EXPECT_NE(text.find("CLIP=OFF"), std::string::npos) << text;
  EXPECT_NE(text.find("QUICKSCAN="), std::string::npos) << text;
  EXPECT_EQ(text.find("TAB="), std::string::npos) << "a default was written: " << text;
  EXPECT_NE(text.find("/WHATEVER=1"), std::string::npos) << text;
}

TEST_F(TextBuilder, CancelLeavesTheString) {
  const auto [answer, text] = build("/TAB=4", [&](int window) {
    EXPECT_TRUE(system_.set_user_text(window, kTab, "2"));
    EXPECT_TRUE(front_->accept(window, drivers::kBuilderCancel));
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(text, "/TAB=4");
}

}  // namespace
}  // namespace brenvik::text::testing
