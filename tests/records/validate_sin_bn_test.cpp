// ValidateSinBn: the answer and the box a refusal shows, through a port that
// records each request, and once through the window model itself.

#include "records/validate_sin_bn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "runtime/window_loop.h"
#include "support/scripted_front_end.h"

namespace brenvik::records {
namespace {

// The port records the request instead of opening a window and answers OK at once. Google Test
// builds a new fixture per test, so shown starts out empty.
class ValidateSinBnTest : public ::testing::Test {
 protected:
  // The returned port holds this and appends to shown, so it must not be called after the fixture
  // is gone.
  framework::MessageBoxPort port() {
    return [this](runtime::MessageBoxRequest request) {
      shown.push_back(request);
      return runtime::kButtonOk;
    };
  }
  std::vector<runtime::MessageBoxRequest> shown;
};

TEST_F(ValidateSinBnTest, AcceptedNumbersAnswerOneWithoutABox) {
  // Zero passes as "no number". 130692544 passes the Luhn check: doubling every second digit and
  // summing the digits gives 1+6+0+3+9+4+5+8+4 = 40, a multiple of ten.
  for (std::int64_t number : {std::int64_t{0}, std::int64_t{130692544}, std::int64_t{193456787}}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(ValidateSinBn(number, port()), 1);
  }
  EXPECT_TRUE(shown.empty());
}

TEST_F(ValidateSinBnTest, EachRefusalAnswersZeroAfterOneBox) {
  // The length counts as well as the check digit: 46454286 would pass Luhn as 046454286 but has
  // eight digits, and 1306925440 is an accepted number with one digit too many. 130692543 sums to
  // 39.
  const std::vector<std::int64_t> refused = {1, 99999999, 46454286, -1, -130692544, 130692543, 123456789,
                                             1000000000, 1306925440, 2147483647};
  for (std::int64_t number : refused) {
    SCOPED_TRACE(number);
    // Without this, the boxes of earlier numbers would add up and the count of one would fail from
    // the second number on.
    shown.clear();
    EXPECT_EQ(ValidateSinBn(number, port()), 0);
    ASSERT_EQ(shown.size(), 1u);
  }
}

TEST_F(ValidateSinBnTest, TheBoxIsTheInformationBoxWithTwoLinesAndABeep) {
  ASSERT_EQ(ValidateSinBn(123456789, port()), 0);
  ASSERT_EQ(shown.size(), 1u);
  const runtime::MessageBoxRequest& box = shown.front();
  EXPECT_EQ(box.title, "SIN and GST validation");
  EXPECT_EQ(box.text, "This number is not valid.\nUse zero if you can't correct it.");
  EXPECT_EQ(box.icon, runtime::MessageIcon::information);
  EXPECT_EQ(box.buttons, runtime::kButtonOk);
  EXPECT_EQ(box.default_button, runtime::kButtonOk);
  EXPECT_TRUE(box.beep);
  EXPECT_NO_THROW(runtime::check_message_box(box));
}

TEST_F(ValidateSinBnTest, WithoutAPortTheAnswerStillStands) {
  EXPECT_EQ(ValidateSinBn(123456789, framework::MessageBoxPort{}), 0);
  EXPECT_EQ(ValidateSinBn(130692544, framework::MessageBoxPort{}), 1);
}

// On a procedure thread, the refusal reaches the front end as a message box
// of that thread; an accepted number shows none.
TEST(ValidateSinBnWindowModel, TheRefusalIsAMessageBoxOfTheCallingThread) {
  runtime::WindowSystem system;
  auto ui = fakes::ScriptedFrontEnd::attach_to(system);
  ui->answer_message_box("SIN and GST validation", runtime::kButtonOk);
  // -1 is neither answer, so a call that never ran can't pass for a result. The values are atomic
  // because the procedure thread writes them and this one reads them.
  std::atomic<int> refused{-1};
  std::atomic<int> accepted{-1};
  int thread = 0;
  {
    fakes::ProcedureThreads threads(system);
    thread = threads.start([&] {
      accepted = ValidateSinBn(130692544, system);
      refused = ValidateSinBn(130692545, system);
    });
  }
  EXPECT_EQ(accepted.load(), 1);
  EXPECT_EQ(refused.load(), 0);
  EXPECT_EQ(ui->unanswered_script(), 0u);
  const auto boxes = ui->message_boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes.front().thread, thread);
  EXPECT_EQ(boxes.front().text, "This number is not valid.\nUse zero if you can't correct it.");
}

}  // namespace
}  // namespace brenvik::records
