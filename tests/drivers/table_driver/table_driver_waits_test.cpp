// Waits for another holder (a held record, a table lock) leave the driver
// between attempts: while one thread waits, the others' operations run.
// Employee files are THREAD files, so each thread's instance has a table
// file of its own and the byte-range locks stand between them as between
// two processes.

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <future>
#include <thread>

#include "table_driver_fixture.h"

namespace brenvik::table_driver::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kAutoInc = 4;

// One thread that owns its own instance of a file and runs what it is given.
class Station {
 public:
  explicit Station(std::string path) : path_(std::move(path)), worker_([this] { loop(); }) {}
  ~Station() {
    run([this] { file_.reset(); return 0; });
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }

  // Runs `work` on the station's thread; the answer arrives in the future.
  std::future<int> start(std::function<int()> work) {
    auto task = std::make_shared<std::packaged_task<int()>>(std::move(work));
    std::future<int> answer = task->get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.push_back([task] { (*task)(); });
    }
    wake_.notify_all();
    return answer;
  }
  int run(std::function<int()> work, std::chrono::milliseconds timeout = 20s) {
    std::future<int> answer = start(std::move(work));
    if (answer.wait_for(timeout) != std::future_status::ready) return -1;
    return answer.get();
  }

  // On the station's thread only.
  runtime::FileControlBlock& fcb() {
    if (!file_) file_ = std::make_unique<DriverFile>(dictionary::make_file_instance(dictionary::RecordType::Employee), path_);
    return file_->fcb();
  }
  runtime::KeyDescriptor& by_id() { return file_->key(2); }
  void set_id(std::int32_t id) { std::memcpy(file_->instance().record().data() + kAutoInc, &id, 4); }

 private:
  void loop() {
    for (;;) {
      std::function<void()> work;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) return;
        work = std::move(queue_.front());
        queue_.pop_front();
      }
      work();
    }
  }

  std::string path_;
  std::unique_ptr<DriverFile> file_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stop_ = false;
  std::thread worker_;
};

class DriverWaits : public TableDriverTest {
 protected:
  void SetUp() override {
    TableDriverTest::SetUp();
    ASSERT_EQ(holder_.run([this] {
      runtime::FileControlBlock& f = holder_.fcb();
      runtime::file_create(f);
      runtime::file_open(f, kReadWriteDenyNone);
      holder_.set_id(1);
      runtime::file_add(f);
      return error_code();
    }), 0);
    ASSERT_EQ(waiter_.run([this] {
      runtime::file_open(waiter_.fcb(), kReadWriteDenyNone);
      return error_code();
    }), 0);
    ASSERT_EQ(bystander_.run([this] {
      runtime::file_create(bystander_.fcb());
      runtime::file_open(bystander_.fcb(), kReadWriteDenyNone);
      return error_code();
    }), 0);
  }

  // The bystander gets through the driver while the waiter waits: well
  // before the waiter's own time-out, which a wait that kept the driver
  // would make it wait for.
  void expect_bystander_gets_through() {
    EXPECT_EQ(bystander_.run([this] {
      bystander_.set_id(7);
      runtime::file_add(bystander_.fcb());
      return error_code() == 0 ? runtime::file_records(bystander_.fcb()) : -error_code();
    }, 5s), 1);
  }

  Station holder_{file("SHARED")};
  Station waiter_{file("SHARED")};
  Station bystander_{file("OTHER")};
};

TEST_F(DriverWaits, AHeldRecordWaitLetsOtherThreadsThrough) {
  ASSERT_EQ(holder_.run([this] {
    runtime::file_hold(holder_.fcb());
    holder_.set_id(1);
    runtime::file_get_key(holder_.fcb(), holder_.by_id());
    return error_code();
  }), 0);
  std::future<int> waiting = waiter_.start([this] {
    runtime::file_hold(waiter_.fcb(), 15);
    waiter_.set_id(1);
    runtime::file_get_key(waiter_.fcb(), waiter_.by_id());
    return error_code();
  });
  EXPECT_EQ(waiting.wait_for(30ms), std::future_status::timeout);  // it waits ...
  expect_bystander_gets_through();                                 // ... and others go on
  ASSERT_EQ(holder_.run([this] {
    runtime::file_release(holder_.fcb());
    return error_code();
  }), 0);
  ASSERT_EQ(waiting.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), 0);
}

TEST_F(DriverWaits, ATableLockWaitLetsOtherThreadsThrough) {
  ASSERT_EQ(holder_.run([this] {
    runtime::file_lock(holder_.fcb());
    return error_code();
  }), 0);
  std::future<int> waiting = waiter_.start([this] {
    runtime::file_lock(waiter_.fcb(), 15);
    return error_code();
  });
  EXPECT_EQ(waiting.wait_for(30ms), std::future_status::timeout);
  expect_bystander_gets_through();
  // A timed lock gives up with 32.
  EXPECT_EQ(bystander_.run([this] {
    auto other = std::make_unique<DriverFile>(dictionary::make_file_instance(dictionary::RecordType::Employee), file("SHARED"));
    runtime::file_open(other->fcb(), kReadWriteDenyNone);
    runtime::file_lock(other->fcb(), 0);
    const int answer = error_code();
    other.reset();
    return answer;
  }), runtime::kFileAlreadyLocked);
  ASSERT_EQ(holder_.run([this] {
    runtime::file_unlock(holder_.fcb());
    return error_code();
  }), 0);
  ASSERT_EQ(waiting.wait_for(20s), std::future_status::ready);
  EXPECT_EQ(waiting.get(), 0);
}

}  // namespace
}  // namespace brenvik::table_driver::testing
