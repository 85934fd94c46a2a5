// The file lock between two processes: a child process opens the same file
// through the driver while the parent holds the lock. Pipes order the steps;
// the child reports each answer as one byte.

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <vector>

#include "binary_file_fixture.h"

namespace brenvik::binary::testing {
namespace {

using namespace runtime;

class Pipe {
 public:
  Pipe() { EXPECT_EQ(::pipe(fds_.data()), 0); }
  ~Pipe() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  void send(char c) { EXPECT_EQ(::write(fds_[1], &c, 1), 1); }
  // 'E' when the other end is gone.
  char receive() {
    char c = 'E';
    return ::read(fds_[0], &c, 1) == 1 ? c : 'E';
  }

 private:
  std::array<int, 2> fds_{-1, -1};
};

// The child's steps, each answer sent as one byte (the error code).
void child_steps(const std::string& path, Pipe& to_parent, Pipe& from_parent) {
  BinaryFile f(path, Layout{10, 0});
  file_open(f.fcb(), kReadWriteDenyNone);
  to_parent.send(static_cast<char>(error_code()));
  from_parent.receive();  // the parent holds the lock now
  file_lock(f.fcb(), 1);  // one try, then give up
  to_parent.send(static_cast<char>(error_code()));
  f.fill('c');
  file_add(f.fcb());  // a shared write needs a lock level
  to_parent.send(static_cast<char>(error_code()));
  from_parent.receive();  // the parent is about to unlock
  file_lock(f.fcb());  // waits for it
  to_parent.send(static_cast<char>(error_code()));
  file_add(f.fcb());
  to_parent.send(static_cast<char>(error_code()));
  file_unlock(f.fcb());
  file_close(f.fcb());
  to_parent.send(static_cast<char>(error_code()));
}

TEST_F(BinaryDriverTest, TwoProcessesLockTheSameFile) {
  write_bytes(file("locked"), Bytes(20, 'p'));
  Pipe to_parent, from_parent;
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    child_steps(file("locked"), to_parent, from_parent);
    ::_exit(0);
  }
  BinaryFile f(file("locked"), Layout{10, 0});
  ASSERT_EQ(file_open(f.fcb(), kReadWriteDenyNone), 0);
  EXPECT_EQ(to_parent.receive(), 0) << "child OPEN";
  ASSERT_EQ(file_lock(f.fcb()), 0);
  ASSERT_EQ(error_code(), 0);
  from_parent.send('L');
  EXPECT_EQ(to_parent.receive(), kFileAlreadyLocked) << "child LOCK(file, 1)";
  EXPECT_EQ(to_parent.receive(), kAccessDenied) << "child ADD while locked";
  // The lock holder may still write: its own level nests inside the lock.
  f.fill('P');
  file_add(f.fcb());
  EXPECT_EQ(error_code(), 0);
  from_parent.send('U');
  // Give the child time to start waiting; it must wait either way.
  ::usleep(100 * 1000);
  file_unlock(f.fcb());
  EXPECT_EQ(error_code(), 0);
  EXPECT_EQ(to_parent.receive(), 0) << "child LOCK after UNLOCK";
  EXPECT_EQ(to_parent.receive(), 0) << "child ADD under its lock";
  EXPECT_EQ(to_parent.receive(), 0) << "child CLOSE";
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Deny none: the other process's record is seen at once.
  EXPECT_EQ(file_records(f.fcb()), 4);
  file_get_pointer(f.fcb(), 31);
  EXPECT_EQ(f.record(), Bytes(10, 'c'));
  file_close(f.fcb());
}

TEST_F(BinaryDriverTest, TwoOpensInOneProcessConflict) {
  write_bytes(file("two"), Bytes(10, 'x'));
  BinaryFile a(file("two"), Layout{10, 0});
  BinaryFile b(file("two"), Layout{10, 0});
  ASSERT_EQ(file_open(a.fcb(), kReadWriteDenyNone), 0);
  ASSERT_EQ(file_open(b.fcb(), kReadWriteDenyNone), 0);
  ASSERT_EQ(file_lock(a.fcb()), 0);
  // LOCK again on a held lock is skipped: the state says it is held.
  file_lock(a.fcb());
  EXPECT_EQ(error_code(), 0);
  file_lock(b.fcb(), 0);
  EXPECT_EQ(error_code(), kFileAlreadyLocked);
  file_unlock(a.fcb());
  EXPECT_EQ(file_lock(b.fcb(), 0), 0);
  EXPECT_EQ(error_code(), 0);
  // Closing drops the lock with the handle.
  file_close(b.fcb());
  EXPECT_EQ(file_lock(a.fcb(), 0), 0);
  EXPECT_EQ(error_code(), 0);
}

}  // namespace
}  // namespace brenvik::binary::testing
