/*
 * Starts numbered runtime threads and checks how they are numbered, posted to, framed by hooks,
 * waited for and joined. A started thread runs its start hook, its procedure and its end hook, all
 * with one context, and an exception that escapes goes to the failure handler on that same thread.
 * Hooks and handler are process-wide settings, so the fixture resets them around each test.
 * Latches and promises force the interleavings the tests depend on, and results written without a
 * lock are read only after the join.
 */
#include "runtime/threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <latch>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/thread_context.h"

namespace brenvik::runtime {
namespace {

// Every test starts and ends with no runtime thread, no hooks and the default
// failure handler.
class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    // Joining comes first: a thread still running may yet call hooks or a handler that refer to
    // variables of the test.
    join_all_threads();
    set_thread_hooks(nullptr, nullptr);
    set_thread_failure_handler(nullptr);
  }

  // A thread-safe log of what happened where.
  void note(const std::string& what) {
    std::lock_guard lock(mutex_);
    log_.push_back(what + "@" + std::to_string(current_thread()));
  }
  std::vector<std::string> log() {
    std::lock_guard lock(mutex_);
    return log_;
  }

 private:
  // Guards `log_`, which started threads append to while the test thread may read it.
  std::mutex mutex_;
  std::vector<std::string> log_;
};

TEST_F(ThreadsTest, NumbersIncreaseAreNeverReusedAndThreadAnswersThem) {
  EXPECT_EQ(current_thread(), 0);
  int foreign = -1;
  std::thread([&] { foreign = current_thread(); }).join();
  EXPECT_EQ(foreign, 0);

  std::vector<int> numbers;
  std::vector<std::future<int>> seen;
  for (int i = 0; i < 4; ++i) {
    // Owned jointly with the lambda, so the promise outlives this pass of the loop even if the
    // thread has not set it yet.
    auto promise = std::make_shared<std::promise<int>>();
    seen.push_back(promise->get_future());
    numbers.push_back(start_thread([promise] { promise->set_value(current_thread()); }));
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    EXPECT_GE(numbers[i], 1);
    if (i > 0) {
      EXPECT_GT(numbers[i], numbers[i - 1]);
    }
    // get() blocks until the thread has reported, then compares the number it sees for itself with
    // the one start_thread returned.
    EXPECT_EQ(seen[i].get(), numbers[i]);
  }
  for (int n : numbers) EXPECT_TRUE(join_thread(n));
  const int after = start_thread([] {});
  EXPECT_GT(after, numbers.back());  // ended threads do not give their numbers back
  EXPECT_TRUE(join_thread(after));
}

TEST_F(ThreadsTest, PostReachesALiveThreadInOrderAndNothingElse) {
  std::promise<std::vector<Event>> received;
  const int n = start_thread([&received] {
    std::vector<Event> events;
    // Blocks for one event at a time. The thread ends after exactly three, which is what lets
    // wait_until_ended return below.
    for (int i = 0; i < 3; ++i) events.push_back(*current_thread_context().events().wait());
    received.set_value(events);
  });
  // Posted at once, possibly before the thread has run: nothing is lost.
  EXPECT_TRUE(post(n, {1, 0, 10}));
  EXPECT_TRUE(post(n, {2, 5, 20}));
  EXPECT_TRUE(post(n, {3, 0, 30}));
  EXPECT_EQ(received.get_future().get(),
            (std::vector<Event>{{1, 0, 10}, {2, 5, 20}, {3, 0, 30}}));

  // Waiting does not use up the join: the thread has ended here, yet join_thread still succeeds
  // afterwards.
  ASSERT_TRUE(wait_until_ended(n));
  EXPECT_FALSE(post(n, {4, 0, 0}));  // ended, not yet joined
  ASSERT_TRUE(join_thread(n));
  EXPECT_FALSE(post(n, {5, 0, 0}));  // ended and joined
  // 0 is what threads not started by the runtime get as their number, so it is no valid target for
  // a post.
  for (int unknown : {0, -1, n + 1000}) EXPECT_FALSE(post(unknown, {1, 0, 0})) << unknown;
}

TEST_F(ThreadsTest, HooksFrameTheProcedureOnTheNewThreadWithItsContext) {
  // Put into a slot by the start hook; its destructor shows when the context lets go of its slots.
  struct Mark {
    explicit Mark(std::vector<std::string>* log) : log(log) {}
    ~Mark() { log->push_back("slot destroyed"); }
    std::vector<std::string>* log;
  };
  // Needs no lock, since the test reads it only after join_thread.
  std::vector<std::string> on_thread;  // written only by the started thread
  set_thread_hooks(
      [&](int number) {
        note("start " + std::to_string(number));
        current_thread_context().values().push("from start hook");
        current_thread_context().slots().emplace<Mark>(&on_thread);
      },
      [&](int number) {
        note("end " + std::to_string(number));
        const bool slot_alive = current_thread_context().find_slot<Mark>() != nullptr;
        on_thread.push_back(slot_alive ? "slot alive at end" : "slot gone at end");
      });
  const int n = start_thread([&] {
    note("procedure");
    on_thread.push_back(current_thread_context().values().pop());
  });
  ASSERT_TRUE(join_thread(n));

  const std::string at = "@" + std::to_string(n);
  const std::string number = std::to_string(n);
  EXPECT_EQ(log(), (std::vector<std::string>{"start " + number + at, "procedure" + at,
                                             "end " + number + at}));
  // The procedure pops what the start hook pushed, so both ran with the same context. The slot is
  // still there in the end hook and is destroyed after it, but before the join returns.
  EXPECT_EQ(on_thread,
            (std::vector<std::string>{"from start hook", "slot alive at end", "slot destroyed"}));
}

TEST_F(ThreadsTest, AThreadKeepsTheHooksInForceWhenItWasStarted) {
  set_thread_hooks(nullptr, [&](int) { note("old end"); });
  // Holds the thread in its procedure until the hooks are replaced. Without it the thread could
  // end first, and "old end" would prove nothing.
  std::latch hooks_replaced(1);
  const int n = start_thread([&] { hooks_replaced.wait(); });
  set_thread_hooks(nullptr, [&](int) { note("new end"); });
  hooks_replaced.count_down();
  ASSERT_TRUE(join_thread(n));
  EXPECT_EQ(log(), (std::vector<std::string>{"old end@" + std::to_string(n)}));
}

TEST_F(ThreadsTest, EscapedExceptionsAreReportedAndTheThreadStillEndsCleanly) {
  // A throwing start hook skips the procedure, but the failure is reported and the end hook still
  // runs. An empty `message` stands for the thrown int, which has no text to compare.
  struct Case {
    const char* name;
    bool start_hook_throws;
    bool procedure_throws_std;
    ThreadStage stage;
    std::vector<std::string> steps;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"procedure throws", false, true, ThreadStage::kProcedure,
       {"start", "procedure", "failure", "end"}, "boom"},
      {"procedure throws a non-std value", false, false, ThreadStage::kProcedure,
       {"start", "procedure", "failure", "end"}, ""},
      {"start hook throws", true, true, ThreadStage::kStartHook,
       {"start", "failure", "end"}, "no dictionary"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps;  // written only by the started thread
    // Starts with a stage no case expects, thread 0 and no exception, so a handler that is not
    // called cannot pass.
    ThreadFailure failure{0, ThreadStage::kEndHook, nullptr};
    int failure_thread_seen = -1;
    // The handler and the hooks below capture variables of this pass by reference. The join
    // further down ends their use before those variables go out of scope.
    set_thread_failure_handler([&](const ThreadFailure& f) {
      steps.push_back("failure");
      failure = f;
      failure_thread_seen = current_thread();
    });
    set_thread_hooks(
        [&](int) {
          steps.push_back("start");
          if (c.start_hook_throws) throw std::runtime_error("no dictionary");
        },
        [&](int) { steps.push_back("end"); });
    const int n = start_thread([&] {
      steps.push_back("procedure");
      if (c.procedure_throws_std) throw std::runtime_error("boom");
      throw 42;
    });
    ASSERT_TRUE(join_thread(n));

    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(failure.thread, n);
    EXPECT_EQ(failure_thread_seen, n);  // reported on the failing thread
    EXPECT_EQ(failure.stage, c.stage);
    // Checked for the int as well: std::exception_ptr can hold any thrown value, not just classes
    // derived from std::exception.
    ASSERT_NE(failure.exception, nullptr);
    if (!c.message.empty()) {
      try {
        std::rethrow_exception(failure.exception);
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
      }
    }
    // A failed thread must leave the running count like one that ended normally.
    EXPECT_EQ(running_thread_count(), 0);
  }
}

TEST_F(ThreadsTest, WithoutAHandlerAnEscapedExceptionGoesToStderr) {
  ::testing::internal::CaptureStderr();
  const int n = start_thread([] { throw std::runtime_error("lost the payer file"); });
  // Joined before the captured text is fetched, so that the report has been written by then.
  ASSERT_TRUE(join_thread(n));
  const std::string text = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(text.find("thread " + std::to_string(n)), std::string::npos) << text;
  EXPECT_NE(text.find("lost the payer file"), std::string::npos) << text;
}

TEST_F(ThreadsTest, EachThreadHasItsOwnValueStackAndErrorState) {
  constexpr int kThreads = 3;
  std::latch all_set(kThreads);
  std::vector<int> errors(kThreads, -1);
  std::vector<std::string> values(kThreads);
  std::vector<std::size_t> depths(kThreads, 0);
  std::vector<int> numbers;
  const int codes[kThreads] = {kRecordNotFound, kAccessDenied, kFileSystemError};
  for (int i = 0; i < kThreads; ++i) {
    // `i` is captured by value because the loop changes it while the threads run. The vectors are
    // shared, but each thread touches only its own element.
    numbers.push_back(start_thread([&, i] {
      ThreadContext& context = current_thread_context();
      context.values().push("value " + std::to_string(i));
      context.errors().set_error(codes[i]);
      all_set.arrive_and_wait();  // every thread has written before any reads
      errors[i] = context.errors().error_code();
      // Read before the pop. If the three threads shared one stack, the depth here could be 3
      // instead of 1.
      depths[i] = context.values().depth();
      values[i] = context.values().pop();
    }));
  }
  for (int n : numbers) ASSERT_TRUE(join_thread(n));
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(errors[i], codes[i]);
    EXPECT_EQ(depths[i], 1u);
    EXPECT_EQ(values[i], "value " + std::to_string(i));
  }
  // The started threads must not have touched the context of the test thread either.
  EXPECT_EQ(current_thread_context().errors().error_code(), 0);
  EXPECT_EQ(current_thread_context().values().depth(), 0u);
}

TEST_F(ThreadsTest, StackHintsHaveAFloorOfOneMebibyte) {
  const std::size_t mib = std::size_t{1} << 20;
  struct Case {
    // `at_least` is a lower bound, as the system may round a stack up. A hint of 25000 has to give
    // 1 MiB, while 1 MiB + 1 must not be cut back to 1 MiB.
    std::size_t hint;
    std::size_t at_least;
  };
  const std::vector<Case> cases = {
      {25000, mib}, {50000, mib}, {0, mib}, {mib + 1, mib + 1}, {16 * mib, 16 * mib}};
  for (const Case& c : cases) {
    std::size_t stack = 0;
    const int n = start_thread(
        [&stack] {
          pthread_attr_t attr;
          // Asks for the stack the thread really got. On failure `stack` stays 0 and the checks
          // after the join fail.
          if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
          pthread_attr_getstacksize(&attr, &stack);
          pthread_attr_destroy(&attr);
        },
        c.hint);
    ASSERT_TRUE(join_thread(n));
    EXPECT_GE(stack, c.at_least) << "hint " << c.hint;
    EXPECT_GE(stack, thread_stack_size_for(c.hint)) << "hint " << c.hint;
  }
}

TEST_F(ThreadsTest, BadRequestsAreRefused) {
  EXPECT_THROW(start_thread(nullptr, 0), std::invalid_argument);
  // -1 converts to the largest std::size_t, a size that must be refused and not wrapped round to a
  // small one by rounding.
  EXPECT_THROW(start_thread([] {}, static_cast<std::size_t>(-1)), std::invalid_argument);
  EXPECT_FALSE(wait_until_ended(0));
  EXPECT_FALSE(join_thread(-3));

  std::promise<std::vector<bool>> refused;
  const int n = start_thread([&refused] {
    std::vector<bool> threw;
    // A thread that waited for its own end would block for ever, so both calls have to throw when
    // given the caller's number.
    for (auto call : {&wait_until_ended, &join_thread}) {
      try {
        call(current_thread());
        threw.push_back(false);
      } catch (const std::logic_error&) {
        threw.push_back(true);
      }
    }
    refused.set_value(threw);
  });
  EXPECT_EQ(refused.get_future().get(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(join_thread(n));
  EXPECT_FALSE(join_thread(n + 1));  // not given out yet
}

TEST_F(ThreadsTest, RunningCountFollowsStartAndEnd) {
  EXPECT_EQ(running_thread_count(), 0);
  // Keeps both threads alive until the count of 2 has been read.
  std::latch release(1);
  const int a = start_thread([&] { release.wait(); });
  const int b = start_thread([&] { release.wait(); });
  EXPECT_EQ(running_thread_count(), 2);
  release.count_down();
  ASSERT_TRUE(wait_until_ended(a));
  ASSERT_TRUE(wait_until_ended(b));
  // Ended threads stop counting before they are joined; the joins are left to TearDown.
  EXPECT_EQ(running_thread_count(), 0);
}

TEST_F(ThreadsTest, SeveralJoinersOfOneThreadAllReturn) {
  std::latch release(1);
  const int n = start_thread([&] { release.wait(); });
  // Atomic, because the joiners may increment it at the same time.
  std::atomic<int> joined{0};
  std::vector<std::thread> joiners;
  for (int i = 0; i < 3; ++i) {
    joiners.emplace_back([&] {
      // A joiner may get here before or after the thread has ended, and even after another joiner
      // is done; it must get true in each case.
      if (join_thread(n)) ++joined;
    });
  }
  release.count_down();
  for (auto& t : joiners) t.join();
  EXPECT_EQ(joined.load(), 3);
}

TEST_F(ThreadsTest, ThreadsMayStartAndPostToEachOther) {
  // A started thread starts another and posts to it, as a frame posts a
  // close request to its splash window.
  std::promise<Event> got;
  std::promise<int> inner_number;
  const int outer = start_thread([&] {
    const int inner = start_thread([&] { got.set_value(*current_thread_context().events().wait()); });
    inner_number.set_value(inner);
    // Sends the outer thread's own number in the third field, so the event the inner thread
    // receives can be matched against `outer`.
    post(inner, {99, 0, current_thread()});
  });
  const int inner = inner_number.get_future().get();
  EXPECT_EQ(got.get_future().get(), (Event{99, 0, outer}));
  EXPECT_GT(inner, outer);
}

}  // namespace
}  // namespace brenvik::runtime
