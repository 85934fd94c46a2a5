/*
 * Checks a first-in, first-out event queue that several threads may post to. It is read without
 * blocking by try_take, with a time limit by wait_for, and by wait until an event arrives or the
 * queue is closed. An empty optional means that there was no event to hand out; after close, posts
 * are refused but events already queued are still delivered.
 */
#include "runtime/event_queue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace brenvik::runtime {
namespace {

using namespace std::chrono_literals;

TEST(EventQueue, HandsOutEventsInPostOrder) {
  EventQueue queue;
  EXPECT_EQ(queue.try_take(), std::nullopt);
  // The first and third events are equal, so a queue that merged duplicates would fail here.
  const std::vector<Event> events = {{1, 10, 100}, {2, 20, -5}, {1, 10, 100}};
  for (const Event& e : events) EXPECT_TRUE(queue.post(e));
  EXPECT_EQ(queue.size(), 3u);

  EXPECT_EQ(queue.try_take(), events[0]);
  EXPECT_EQ(queue.wait(), events[1]);
  EXPECT_EQ(queue.wait_for(0ms), events[2]);
  EXPECT_EQ(queue.try_take(), std::nullopt);
}

TEST(EventQueue, WaitForGivesUpOnAnEmptyQueue) {
  EventQueue queue;
  EXPECT_EQ(queue.wait_for(1ms), std::nullopt);
}

TEST(EventQueue, CloseDropsLaterPostsButDeliversEarlierOnes) {
  EventQueue queue;
  queue.post({7, 0, 0});
  queue.close();
  queue.close();  // twice is harmless
  EXPECT_TRUE(queue.closed());
  EXPECT_FALSE(queue.post({8, 0, 0}));

  EXPECT_EQ(queue.wait(), (Event{7, 0, 0}));
  EXPECT_EQ(queue.wait(), std::nullopt);  // closed and empty: does not block
  EXPECT_EQ(queue.wait_for(1h), std::nullopt);
}

TEST(EventQueue, CloseWakesABlockedWaiter) {
  EventQueue queue;
  std::optional<Event> got{Event{}};
  // The thread may reach wait before or after close; both orders must end with an empty optional.
  // The result starts out holding an event, so it cannot pass by default.
  std::thread waiter([&] { got = queue.wait(); });
  queue.close();
  waiter.join();
  EXPECT_EQ(got, std::nullopt);
}

TEST(EventQueue, EveryProducersEventsArriveInTheirOrder) {
  constexpr int kProducers = 4;
  constexpr int kEach = 200;
  EventQueue queue;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&queue, p] {
      for (int i = 0; i < kEach; ++i) queue.post({p, 0, i});
    });
  }
  // The next number due from each producer: code carries the producer and data its counter.
  // Producers may interleave freely; only the order within one is checked.
  std::vector<std::int64_t> next(kProducers, 0);
  for (int n = 0; n < kProducers * kEach; ++n) {
    const std::optional<Event> e = queue.wait();
    ASSERT_TRUE(e.has_value());
    ASSERT_EQ(e->data, next[e->code]) << "producer " << e->code;
    ++next[e->code];
  }
  for (auto& t : producers) t.join();
  EXPECT_EQ(next, std::vector<std::int64_t>(kProducers, kEach));
  EXPECT_EQ(queue.try_take(), std::nullopt);
}

}  // namespace
}  // namespace brenvik::runtime
