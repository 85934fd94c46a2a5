/*
 * Exercises a store that keeps one object per type, and the per-thread context that holds such a
 * store beside a value stack, error state and event queue. Logged objects write to a vector
 * outside the store, so the order of their lifetimes can still be read once the store or its
 * thread is gone. The tests with a second thread join it before they read what it wrote.
 */
#include "runtime/thread_context.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/slot_store.h"

namespace brenvik::runtime {
namespace {

// Notes its construction and destruction in a shared log; may look into the
// store it lives in while it is destroyed.
struct Logged {
  Logged(std::vector<std::string>& log, std::string name, SlotStore* store = nullptr)
      : log(log), name(std::move(name)), store(store) {
    // `this->` is needed: the parameter hides the member and has already been moved from.
    log.push_back("make " + this->name);
  }
  // Defined below First, because its body looks that type up in the store.
  ~Logged();
  std::vector<std::string>& log;
  std::string name;
  SlotStore* store;
};

// First and Second add no behaviour; being distinct types, they occupy distinct slots.
struct First : Logged {
  using Logged::Logged;
};
struct Second : Logged {
  using Logged::Logged;
};

Logged::~Logged() {
  std::string entry = "drop " + name;
  if (store != nullptr) entry += store->find<First>() != nullptr ? " (First alive)" : " (no First)";
  log.push_back(entry);
}

struct Counter {
  int value = 0;
};

TEST(SlotStore, GetMakesOneObjectPerType) {
  SlotStore store;
  EXPECT_EQ(store.find<Counter>(), nullptr);
  store.get<Counter>().value = 5;
  EXPECT_EQ(store.get<Counter>().value, 5);
  EXPECT_EQ(store.find<Counter>(), &store.get<Counter>());
  EXPECT_EQ(store.find<int>(), nullptr);  // another type, another slot
  EXPECT_EQ(store.size(), 1u);
  EXPECT_TRUE(store.erase<Counter>());
  EXPECT_FALSE(store.erase<Counter>());
  EXPECT_EQ(store.find<Counter>(), nullptr);
}

TEST(SlotStore, DestroysNewestFirstAndLetsDestructorsSeeOlderObjects) {
  std::vector<std::string> log;
  {
    SlotStore store;
    store.emplace<First>(log, "first", &store);
    store.emplace<Second>(log, "second", &store);
    // The new object is built before the old one is dropped, hence "make second again" ahead of
    // "drop second". First, being older, still goes last, and can no longer find itself by then.
    store.emplace<Second>(log, "second again", &store);  // replaces, keeps its place
    EXPECT_EQ(store.find<Second>()->name, "second again");
  }
  const std::vector<std::string> expected = {
      "make first",          "make second",
      "make second again",   "drop second (First alive)",
      "drop second again (First alive)", "drop first (no First)"};
  EXPECT_EQ(log, expected);
}

TEST(ThreadContext, ForeignThreadsGetTheirOwnContextNumberedZero) {
  ThreadContext& mine = current_thread_context();
  EXPECT_EQ(mine.thread_number(), 0);
  EXPECT_EQ(&current_thread_context(), &mine);  // the same one every time
  mine.values().push("main");
  mine.errors().set_error(kRecordNotFound);

  // The start values are ones a fresh context would not report, so a thread body that did not run
  // fails the checks.
  const ThreadContext* other = nullptr;
  std::size_t other_depth = 99;
  int other_error = -1;
  int other_number = -1;
  std::thread([&] {
    ThreadContext& context = current_thread_context();
    other = &context;
    other_number = context.thread_number();
    other_depth = context.values().depth();
    other_error = context.errors().error_code();
  }).join();

  // Only the address is compared; the other context must not be dereferenced after its thread has
  // ended.
  EXPECT_NE(other, &mine);
  EXPECT_EQ(other_number, 0);
  EXPECT_EQ(other_depth, 0u);
  EXPECT_EQ(other_error, 0);
  // Takes back the value and the error, which would otherwise stay in this thread's context for
  // later tests.
  EXPECT_EQ(mine.values().pop(), "main");
  mine.errors().clear_error();
}

TEST(ThreadContext, ForeignContextAndItsSlotsGoWhenTheThreadExits) {
  std::vector<std::string> log;
  std::thread([&] { current_thread_context().slots().emplace<First>(log, "slot"); }).join();
  EXPECT_EQ(log, (std::vector<std::string>{"make slot", "drop slot"}));
}

TEST(ThreadContext, DestructionClosesTheQueueForThoseWhoShareIt) {
  // The test holds its own reference, so the queue outlives the context and can still be asked to
  // refuse a post.
  auto queue = std::make_shared<EventQueue>();
  {
    ThreadContext context(7, queue);
    EXPECT_EQ(&context.events(), queue.get());
    EXPECT_TRUE(queue->post({1, 0, 0}));
  }
  EXPECT_FALSE(queue->post({2, 0, 0}));
}

}  // namespace
}  // namespace brenvik::runtime
