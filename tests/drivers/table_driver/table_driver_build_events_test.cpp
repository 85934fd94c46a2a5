// BUILD by events: with the progress property set, a BUILD waits for the
// program to send BUILDevent and tells the program how it goes. A fake
// program stands in for the windows.

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/file_state.h"
#include "runtime/driver_events.h"
#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

namespace fs = drivers::file_state;

// These tests run BUILD in its event mode, where the statement only posts a request and the work
// waits for runtime::send_build_event. by_events() arms the mode through a property; each BUILD
// uses that up, so it is called again before every one. FakeProgram is installed as the runtime's
// event hook, records what reaches it, and steers the BUILD by the numbers it answers. The tests
// then read the state bits and the pending operation in the driver's block to see which phase the
// BUILD is in.
constexpr std::size_t kPayer = 0;
constexpr std::size_t kAutoInc = 4;
constexpr std::size_t kName01 = 65;
constexpr std::int32_t kRecords = 20;
// "BUILD Cancelled", the driver's own answer.
constexpr int kBuildCancelled = 93;

// What the program saw, in order: the request message, then the events.
struct Seen {
  int code = 0;
  std::int32_t value = 0;
  // Lets a whole recorded sequence be compared with an expected one in a single check.
  friend bool operator==(const Seen&, const Seen&) = default;
};

// An answer of 0 lets the BUILD go on and 1 cancels it, both for progress and for the end event.
class FakeProgram final : public runtime::DriverEventHook {
 public:
  // Only notes the request; the test sends the event itself, so it can inspect the file while the
  // BUILD is still pending.
  void post_build_request(runtime::FileControlBlock& file) override {
    seen.push_back({runtime::kBuildEventMessage, 0});
    requested = &file;
  }
  std::int32_t do_event(std::int32_t event, std::int32_t value) override {
    seen.push_back({event, value});
    if (event == runtime::kBuildProgressEvent) {
      // Runs before the answer is given, hence inside the BUILD, so a test can call the driver
      // from here.
      if (on_progress) on_progress();
      return progress_answer;
    }
    return end_answer;
  }

  std::vector<Seen> seen;
  runtime::FileControlBlock* requested = nullptr;
  std::function<void()> on_progress;
  std::int32_t progress_answer = 0;
  std::int32_t end_answer = 0;
};

class BuildEventsTest : public TableDriverTest {
 protected:
  // Fills an open table with ids 1 to 20 and names N1 to N20. The hook goes in last, so nothing
  // done here appears in `seen`.
  void SetUp() override {
    TableDriverTest::SetUp();
    emp_ = employee("EMP");
    runtime::file_create(fcb());
    ASSERT_EQ(error_code(), 0);
    runtime::file_open(fcb(), kReadWriteDenyAll);
    for (std::int32_t id = 1; id <= kRecords; ++id) {
      emp_->instance().clear_record();
      const std::int32_t payer = 1;
      std::memcpy(record().data() + kPayer, &payer, 4);
      std::memcpy(record().data() + kAutoInc, &id, 4);
      const std::string name = "N" + std::to_string(id);
      std::memcpy(record().data() + kName01, name.data(), name.size());
      runtime::file_add(fcb());
      ASSERT_EQ(error_code(), 0);
    }
    runtime::file_set(fcb());
    ASSERT_EQ(error_code(), 0);
    runtime::install_driver_event_hook(program_);
  }
  // The hook is removed before the file handle goes, so the cleanup cannot reach the fake program;
  // the table files are checked once the handle is gone.
  void TearDown() override {
    runtime::install_driver_event_hook(nullptr);
    emp_.reset();
    expect_sound_table_files();
  }

  runtime::FileControlBlock& fcb() { return emp_->fcb(); }
  std::span<std::uint8_t> record() { return emp_->instance().record(); }
  // Needs a driver block on the file, which the create and open in SetUp have already brought
  // about.
  drivers::DrvFCB& block() { return *static_cast<drivers::DrvFCB*>(fcb().driver_block); }
  runtime::KeyDescriptor& by_name() { return emp_->key(0); }

  // Progress every 128 records, and the next BUILD waits for its event.
  void by_events() {
    runtime::file_set_property(fcb(), "29446", "100");
    ASSERT_EQ(error_code(), 0);
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_NE(block().state & fs::kBuildByEvents, 0u);
  }

  // The test keeps its own reference, so `seen` can still be read after the hook has been taken
  // out.
  std::shared_ptr<FakeProgram> program_ = std::make_shared<FakeProgram>();
  std::unique_ptr<DriverFile> emp_;
};

// Each case goes through both halves: the BUILD that is merely queued, then the event that carries
// it out. The same steps serve a key and a whole file, for a normal end and for a cancel at either
// event.
TEST_F(BuildEventsTest, TheBuildWaitsForBuildEventThenReportsProgressAndItsEnd) {
  struct Case {
    const char* what;
    // Takes file and key alike so both forms of BUILD fit one table; the whole-file form ignores
    // the key.
    std::function<void(runtime::FileControlBlock&, runtime::KeyDescriptor&)> build;
    std::int32_t progress_answer;
    std::int32_t end_answer;
    int error;  // of BUILDevent
  };
  const std::vector<Case> cases = {
      {"BUILD of one key", [](auto& f, auto& k) { runtime::file_build_key(f, k); }, 0, 0, 0},
      {"BUILD of the file", [](auto& f, auto&) { runtime::file_build(f); }, 0, 0, 0},
      {"the user cancels at the end", [](auto& f, auto& k) { runtime::file_build_key(f, k); }, 0,
       1, kBuildCancelled},
      {"BUILD of the file cancelled at the end", [](auto& f, auto&) { runtime::file_build(f); }, 0, 1,
       kBuildCancelled},
      {"the user cancels during progress", [](auto& f, auto& k) { runtime::file_build_key(f, k); },
       1, 0, kBuildCancelled},
      {"BUILD of the file cancelled during progress", [](auto& f, auto&) { runtime::file_build(f); }, 1, 0,
       kBuildCancelled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One program object serves all cases, so what the previous case recorded or answered has to
    // be reset.
    program_->seen.clear();
    program_->requested = nullptr;
    program_->progress_answer = c.progress_answer;
    program_->end_answer = c.end_answer;
    std::vector<int> next_answers;
    std::vector<std::uint32_t> states;
    // The callback refers to locals of this pass, so each pass installs a new one before its
    // BUILD.
    program_->on_progress = [&] {
      states.push_back(block().state);
      // A refused NEXT still ends the sequence (the state rule of a failed
      // read), so only the first one meets an unchanged state.
      if (!next_answers.empty()) return;
      runtime::file_next(fcb());
      next_answers.push_back(error_code());
      // Keeps the refused NEXT's code from being taken for the result of the BUILD.
      clear_error();
    };
    // Starts a sequence, so the NEXT made during progress is refused because of the BUILD and not
    // for want of a SET.
    runtime::file_set(fcb());
    runtime::file_set_property(fcb(), "29232", "1");  // so every key is built again
    by_events();

    c.build(fcb(), by_name());
    EXPECT_EQ(error_code(), 0) << "answered at once";
    // Only the request has arrived: no progress is reported before the event is sent.
    ASSERT_EQ(program_->seen, (std::vector<Seen>{{runtime::kBuildEventMessage, 0}}));
    EXPECT_EQ(program_->requested, &fcb());
    // The wait applies to one BUILD: the bit is already cleared, while a nonzero pending operation
    // marks the work still to be done.
    EXPECT_EQ(block().state & fs::kBuildByEvents, 0u);
    EXPECT_NE(block().pending_build_op, 0);

    // The active window's thread takes the message.
    runtime::send_build_event(*program_->requested);
    // The BUILD has run to its end inside send_build_event, so its error belongs to that call and
    // not to the statement that queued it.
    EXPECT_EQ(error_code(), c.error);
    clear_error();
    // The least possible is the request, one progress event and the end event.
    ASSERT_GE(program_->seen.size(), 3u);
    // Skips the request at the front and the end event at the back; with three entries only index
    // 1 is looked at.
    for (std::size_t i = 1; i + 1 < program_->seen.size(); ++i) {
      EXPECT_EQ(program_->seen[i].code, runtime::kBuildProgressEvent);
      EXPECT_LE(program_->seen[i].value, 100);
    }
    // The end event carries 1 in cancelled cases too, so its value does not tell a cancel from a
    // success.
    EXPECT_EQ(program_->seen.back(), (Seen{runtime::kBuildEndEvent, 1}));
    if (c.progress_answer != 0) {
      EXPECT_EQ(program_->seen.size(), 3u) << "the cancel stops the BUILD at once";
    }
    ASSERT_FALSE(states.empty());
    for (std::uint32_t state : states) EXPECT_NE(state & fs::kBuildInProgress, 0u);
    // One entry however many progress events came, since the callback tries NEXT only the first
    // time.
    EXPECT_EQ(next_answers, std::vector<int>{runtime::kBuildInProgress}) << "NEXT during the BUILD";
    EXPECT_EQ(block().state & fs::kBuildInProgress, 0u);
    EXPECT_EQ(block().pending_build_op, 0);
  }
  // Once over, the file works as before.
  runtime::file_set(fcb());
  // Reads from the fresh SET above, because the refused NEXT had ended the earlier sequence.
  runtime::file_next(fcb());
  EXPECT_EQ(error_code(), 0);
}

// The program may close the file from within its own progress handler. The BUILD then stops
// quietly: the request and one progress event are all that is seen.
TEST_F(BuildEventsTest, ClosingTheFileDuringProgressEndsTheBuildWithoutError) {
  program_->on_progress = [this] { runtime::file_close(fcb()); };
  runtime::file_set_property(fcb(), "29232", "1");
  by_events();
  runtime::file_build_key(fcb(), by_name());
  ASSERT_EQ(error_code(), 0);
  runtime::send_build_event(fcb());
  EXPECT_EQ(error_code(), 0);
  ASSERT_EQ(program_->seen.size(), 2u);
  EXPECT_EQ(program_->seen[1].code, runtime::kBuildProgressEvent) << "no end event after the close";
  // The block outlives the close, so its state can still be read; neither the BUILD nor the open
  // file has left a bit behind.
  EXPECT_EQ(block().state & (fs::kBuildInProgress | fs::kOpen), 0u);
  runtime::file_open(fcb(), kReadWriteDenyAll);
  EXPECT_EQ(error_code(), 0);
}

TEST_F(BuildEventsTest, OtherThreadsReachTheDriverWhileTheProgramHandlesProgress) {
  std::vector<std::future_status> waits;
  std::vector<int> answers;
  program_->on_progress = [&] {
    // Another thread's statement on the file: it is let in (and refused by
    // the state rule) because the BUILD left the driver for the event.
    auto answer = std::make_shared<std::promise<int>>();
    // The promise is shared with a detached thread, so a timeout neither blocks the callback nor
    // leaves the thread writing to a dead object.
    std::future<int> result = answer->get_future();
    std::thread([this, answer] {
      runtime::file_records(fcb());
      answer->set_value(error_code());
    }).detach();
    waits.push_back(result.wait_for(std::chrono::seconds(10)));
    // get() would block without limit on an unready result; a timeout leaves `answers` short and
    // the last check fails.
    if (waits.back() == std::future_status::ready) answers.push_back(result.get());
  };
  runtime::file_set_property(fcb(), "29232", "1");
  by_events();
  runtime::file_build_key(fcb(), by_name());
  runtime::send_build_event(fcb());
  EXPECT_EQ(error_code(), 0);
  ASSERT_FALSE(waits.empty());
  // Sized from what was seen, as the number of progress events is not fixed here.
  EXPECT_EQ(waits, std::vector<std::future_status>(waits.size(), std::future_status::ready));
  EXPECT_EQ(answers, std::vector<int>(waits.size(), runtime::kBuildInProgress));
}

// With nobody to send the event, BUILD does not wait even though the mode was armed. The key's
// count of 20 shows that it holds all the records afterwards.
TEST_F(BuildEventsTest, WithoutAProgramHookTheBuildRunsAtOnce) {
  runtime::install_driver_event_hook(nullptr);
  runtime::file_set_property(fcb(), "29232", "1");
  by_events();
  runtime::file_build_key(fcb(), by_name());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(block().pending_build_op, 0);
  EXPECT_EQ(block().state & (fs::kBuildByEvents | fs::kBuildInProgress), 0u);
  EXPECT_EQ(runtime::file_records_key(fcb(), by_name()), kRecords);
  EXPECT_TRUE(program_->seen.empty());
}

}  // namespace
}  // namespace brenvik::table_driver::testing
