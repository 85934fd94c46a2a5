// The reconciliation columns dialog: the items of Lookup topic 27 in each
// list, the stored choice shown (a number that is no item shows nothing),
// Print storing the six columns, Cancel storing nothing.

#include "printing/reports/select_recon_items.h"

#include <fstream>
#include <future>

#include "framework/error_reporter.h"
#include "printing/reports/recon_items.h"
#include "report_run_fixture.h"
#include "runtime/scripted_front_end.h"
#include "runtime/settings_file.h"
#include "runtime/threads.h"
#include "runtime/window_event.h"

namespace brenvik::printing::reports::testing {
namespace {

namespace ev = runtime::window_event;
using namespace recon_dialog;

class SelectReconItemsTest : public ReportTest {
 protected:
  ~SelectReconItemsTest() override {
    if (thread_ != 0) runtime::join_thread(thread_);
  }
  void open() {
    thread_ = runtime::start_thread([this] {
      dictionary::InitDictionary();
      result_.set_value(SelectReconItems(system_, &chosen_));
      dictionary::KillDictionary();
    });
    window_ = ui_->window_of(thread_);
  }
  std::int32_t result() {
    auto f = result_.get_future();
    EXPECT_EQ(f.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    runtime::join_thread(thread_);
    thread_ = 0;
    return f.get();
  }
  // A drop list moved to `row`, then (`complete`) closed on it.
  void choose(int column, int row, bool complete = true) {
    system_.window(window_)->set_selection(column, row);
    ui_->post(window_, runtime::Event{complete ? ev::kAccepted : ev::kNewSelection, column, 0});
    ui_->wait_idle(thread_);
  }
  // The description shown in a list, "" when nothing is chosen.
  std::string shown(int column) {
    const runtime::Control c = ui_->control(window_, column);
    if (c.selection == 0) return "";
    return runtime::list_cells(c.items.at(static_cast<std::size_t>(c.selection - 1)))[0];
  }
  void store(const std::string& key, const std::string& value) {
    ASSERT_TRUE(runtime::put_ini(kReconSection, key, value, "Norve.ini"));
  }

  runtime::WindowSystem system_;
  std::shared_ptr<runtime::ScriptedFrontEnd> ui_ = runtime::ScriptedFrontEnd::attach_to(system_);
  std::promise<std::int32_t> result_;
  int thread_ = 0;
  int window_ = 0;
  ReconChoice chosen_{};
};

TEST_F(SelectReconItemsTest, TheStoredChoiceIsShownAndPrintStoresTheSixColumns) {
  store("Col_1", "500");
  store("Col_2", "4");  // Canada: no reconciliation item
  store("Col_3", "506");
  open();
  EXPECT_EQ(system_.window(window_)->title(), "Financial Data to be Reported");
  const runtime::Control list = ui_->control(window_, 1);
  ASSERT_EQ(list.items.size(), 14u);
  // In description order.
  EXPECT_EQ(runtime::list_cells(list.items.front())[0], "Box 14 Total benefits paid");
  EXPECT_EQ(shown(1), "Box 14 Total benefits paid");
  EXPECT_EQ(shown(2), "");
  EXPECT_EQ(shown(3), "Box 22 Income tax");
  // The sixth column takes the last item of the list.
  choose(6, 14);
  choose(3, 0, false);
  ui_->accept(window_, kPrint);
  EXPECT_EQ(result(), 1);
  const ReconChoice stored = read_recon_choice();
  EXPECT_EQ(stored[0], 500);
  EXPECT_EQ(stored[1], 0);
  EXPECT_EQ(stored[2], 0);
  EXPECT_NE(stored[5], 0);
  EXPECT_TRUE(find_recon_item(stored[5]).has_value());
  EXPECT_EQ(chosen_, stored);
}

// A settings file that cannot be written loses the choice for next time,
// and the user is told so; the report asked for now still gets its columns.
TEST_F(SelectReconItemsTest, PrintGivesTheChoiceEvenWhenTheSettingsCannotBeWritten) {
  // The settings folder lies below a plain file: it can never be made.
  const std::string plain = sysdir.file("plain");
  std::ofstream(plain) << "x";
  brenvik::testing::ScopedEnv unwritable("BRENVIK_SYSDIR", plain + "/settings");
  ASSERT_FALSE(runtime::put_ini(kReconSection, "Col_1", "1", "Norve.ini"));
  framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
  ui_->answer_message_box("Choices Not Saved", runtime::kButtonOk);
  open();
  choose(1, 1);
  ui_->accept(window_, kPrint);
  EXPECT_EQ(result(), 1);
  framework::error_reporter().SetMessageBox(nullptr);
  EXPECT_EQ(chosen_[0], 500);
  ASSERT_EQ(ui_->message_boxes().size(), 1u);
  EXPECT_EQ(ui_->message_boxes()[0].title, "Choices Not Saved");
  EXPECT_NE(ui_->message_boxes()[0].text.find("Norve.ini"), std::string::npos) << ui_->message_boxes()[0].text;
}

TEST_F(SelectReconItemsTest, PrintWithWritableSettingsTellsNothing) {
  framework::error_reporter().SetMessageBox(framework::window_message_boxes(system_));
  open();
  choose(1, 1);
  ui_->accept(window_, kPrint);
  EXPECT_EQ(result(), 1);
  framework::error_reporter().SetMessageBox(nullptr);
  EXPECT_TRUE(ui_->message_boxes().empty());
  EXPECT_EQ(read_recon_choice()[0], 500);
}

TEST_F(SelectReconItemsTest, CancelStoresNothing) {
  store("Col_1", "501");
  open();
  choose(1, 3);
  ui_->accept(window_, kCancel);
  EXPECT_EQ(result(), 2);
  EXPECT_EQ(read_recon_choice()[0], 501);
}

}  // namespace
}  // namespace brenvik::printing::reports::testing
