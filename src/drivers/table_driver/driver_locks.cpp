/*
 * Keeps the threads of one process apart with a read/write lock and a re-entrant section, each a
 * few counters under a mutex with waits on a condition variable. The thread-local t_reads is the
 * calling thread's share of readers_, so the two change together. An operation takes its read hold
 * before the section; a thread that waited for a read hold while keeping the section would shut
 * out the writing thread's next operation, and with it the end of the write.
 */
#include "drivers/table_driver/driver_locks.h"

#include <random>

namespace brenvik::table_driver {
namespace {

// Read holds are counted per thread so that a pause can give them all up
// and a writer can tell its own reads from other threads'.
thread_local int t_reads = 0;

}  // namespace

void TransactionLock::lock_read() {
  std::unique_lock lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  // Only a writer that has the lock holds a read back, not one still waiting. Otherwise a nested
  // read could wait for a writer that is itself waiting for this thread's outer read.
  changed_.wait(lock, [&] { return !written_ || writer_ == me; });
  ++readers_;
  ++t_reads;
}

void TransactionLock::unlock_read() {
  std::lock_guard lock(mutex_);
  if (t_reads == 0 || readers_ == 0) return;
  --readers_;
  --t_reads;
  changed_.notify_all();
}

// The wait's test runs in the calling thread, so t_reads there is its own count: with readers_ at
// 3 and one of them its own, it waits until readers_ is 1.
bool TransactionLock::lock_write() {
  std::unique_lock lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  if (written_ && writer_ == me) return false;
  // The calling thread's own reads (a STARTRAN sent from inside a handler)
  // do not keep it out.
  changed_.wait(lock, [&] { return !written_ && readers_ == t_reads; });
  written_ = true;
  writer_ = me;
  return true;
}

bool TransactionLock::unlock_write() {
  std::lock_guard lock(mutex_);
  if (!written_ || writer_ != std::this_thread::get_id()) return false;
  written_ = false;
  writer_ = std::thread::id{};
  changed_.notify_all();
  return true;
}

bool TransactionLock::written_by_this_thread() const {
  std::lock_guard lock(mutex_);
  return written_ && writer_ == std::this_thread::get_id();
}

int TransactionLock::release_reads() {
  std::lock_guard lock(mutex_);
  const int count = t_reads;
  readers_ -= count;
  t_reads = 0;
  if (count > 0) changed_.notify_all();
  return count;
}

void TransactionLock::take_reads(int count) {
  if (count <= 0) return;
  std::unique_lock lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  changed_.wait(lock, [&] { return !written_ || writer_ == me; });
  readers_ += count;
  t_reads += count;
}

void OperationSection::enter() {
  std::unique_lock lock(mutex_);
  const std::thread::id me = std::this_thread::get_id();
  if (depth_ > 0 && owner_ == me) {
    ++depth_;
    return;
  }
  free_.wait(lock, [&] { return depth_ == 0; });
  owner_ = me;
  depth_ = 1;
}

void OperationSection::leave() {
  std::lock_guard lock(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
  // One wake-up is enough, as every waiter wants depth_ at 0 and only one can enter;
  // TransactionLock wakes all because its readers and writers wait for different things.
  if (--depth_ == 0) {
    owner_ = std::thread::id{};
    free_.notify_one();
  }
}

bool OperationSection::held_by_this_thread() const {
  std::lock_guard lock(mutex_);
  return depth_ > 0 && owner_ == std::this_thread::get_id();
}

int OperationSection::leave_fully() {
  std::lock_guard lock(mutex_);
  if (depth_ == 0 || owner_ != std::this_thread::get_id()) return 0;
  const int depth = depth_;
  depth_ = 0;
  owner_ = std::thread::id{};
  free_.notify_one();
  return depth;
}

// Call only after leave_fully(): unlike enter() this has no shortcut for the owner, which would
// wait for itself. A depth of 2 is restored in one step and still needs two leave() calls.
void OperationSection::enter_again(int depth) {
  if (depth <= 0) return;
  std::unique_lock lock(mutex_);
  free_.wait(lock, [&] { return depth_ == 0; });
  owner_ = std::this_thread::get_id();
  depth_ = depth;
}

// Built on the first call, which C++ makes safe between threads.
TransactionLock& transaction_lock() {
  static TransactionLock lock;
  return lock;
}

OperationSection& operation_section() {
  static OperationSection section;
  return section;
}

int reads_held_by_this_thread() { return t_reads; }

void pause_outside_driver(std::chrono::milliseconds pause) {
  const int depth = operation_section().leave_fully();
  const int reads = transaction_lock().release_reads();
  std::this_thread::sleep_for(pause);
  transaction_lock().take_reads(reads);
  operation_section().enter_again(depth);
}

std::chrono::milliseconds retry_pause() {
  // One generator per thread, so drawing a number needs no lock.
  thread_local std::minstd_rand generator{std::random_device{}()};
  std::uniform_int_distribution<int> ms(1, 10);
  return std::chrono::milliseconds(ms(generator));
}

OperationHold::OperationHold() {
  transaction_lock().lock_read();
  operation_section().enter();
}

OperationHold::~OperationHold() {
  operation_section().leave();
  transaction_lock().unlock_read();
}

}  // namespace brenvik::table_driver
