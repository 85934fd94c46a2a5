#pragma once
// The driver-wide locks of BRISQUET, one set per loaded library:
//
//   - the transaction lock: STARTRAN takes it for writing and keeps it
//     until the same thread's ENDTRAN; every other operation takes it for
//     reading. The writing thread's own reads never wait, so a transaction's
//     owner runs on while every other thread waits for its ENDTRAN;
//   - the operation section: one operation of one file at a time in the
//     whole process (the engine has no locks of its own). A handler may call
//     back into the entry (saved states, the re-synchronisation step), so
//     the section is re-entrant for its owner.
//
// A wait for another process (a held record, a table lock) must not keep
// the other threads of this process out: pause_outside_driver() gives up
// the section and the calling thread's read holds entirely, sleeps, and
// takes them back in the entry's order (read hold first), so no thread
// spins while it keeps the driver.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace brenvik::table_driver {

class TransactionLock {
 public:
  void lock_read();
  void unlock_read();
  // Takes the lock for writing; answers false (nothing taken) when this
  // thread already writes it, so a second STARTRAN cannot nest silently.
  bool lock_write();
  // Answers false when the calling thread does not hold the write side.
  bool unlock_write();
  bool written_by_this_thread() const;

  // All of the calling thread's read holds at once, and back.
  int release_reads();
  void take_reads(int count);

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id writer_{};
  bool written_ = false;
  int readers_ = 0;  // read holds of every thread
};

class OperationSection {
 public:
  void enter();
  void leave();
  bool held_by_this_thread() const;
  // Leaves every nesting level of the calling thread; answers how many.
  int leave_fully();
  void enter_again(int depth);

 private:
  mutable std::mutex mutex_;
  std::condition_variable free_;
  std::thread::id owner_{};
  int depth_ = 0;
};

TransactionLock& transaction_lock();
OperationSection& operation_section();

// How many read holds of the transaction lock the calling thread has.
int reads_held_by_this_thread();

// Leaves the driver (section and read holds) for `pause`, then comes back.
// Safe to call from a thread that holds neither (it then only sleeps).
void pause_outside_driver(std::chrono::milliseconds pause);
// The pause between two attempts of a wait for another process: 1 to 10 ms.
std::chrono::milliseconds retry_pause();

// The entry's hold for one operation: a read hold and the section, given
// back in reverse order.
class OperationHold {
 public:
  OperationHold();
  ~OperationHold();
  OperationHold(const OperationHold&) = delete;
  OperationHold& operator=(const OperationHold&) = delete;
};

}  // namespace brenvik::table_driver
