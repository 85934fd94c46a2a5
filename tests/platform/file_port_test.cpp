/*
 * Exercises FilePort against real files in a temporary directory: reading, writing, opening and
 * file modes through one fixture, byte-range locks through a second one derived from it. Failures
 * come back as std::error_code, which converts to true on an error, so EXPECT_FALSE and
 * ASSERT_FALSE around such a result mean that the call succeeded. The lock tests keep two handles
 * open on the same path and play them against each other, with no second process.
 */
#include "platform/file_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace brenvik::platform {
namespace {

using brenvik::testing::TempDir;

std::vector<std::byte> bytes_of(const std::string& text) {
  std::vector<std::byte> out(text.size());
  std::memcpy(out.data(), text.data(), text.size());
  return out;
}

std::string text_of(std::span<const std::byte> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

class FilePortTest : public ::testing::Test {
 protected:
  FilePort open_rw(FileDisposition disposition = FileDisposition::kOpenAlways) {
    FilePort port;
    EXPECT_FALSE(port.open(path_, FileAccess::kReadWrite, disposition));
    return port;
  }
  TempDir tmp_;
  // Must stay after tmp_: members are initialised in the order of their declaration, and this
  // initialiser calls tmp_.
  std::string path_ = tmp_.file("data.bin");
};

TEST_F(FilePortTest, WriteReadSizeAndTruncate) {
  FilePort port = open_rw();
  const auto payload = bytes_of("0123456789abcdef");
  // A write past the end leaves a hole that reads as zeros.
  const IoResult written = port.write_at(100, payload);
  ASSERT_FALSE(written.error);
  EXPECT_EQ(written.bytes, payload.size());
  std::uint64_t size = 0;
  ASSERT_FALSE(port.size(size));
  EXPECT_EQ(size, 116u);

  std::vector<std::byte> back(16);
  IoResult read = port.read_at(100, back);
  ASSERT_FALSE(read.error);
  EXPECT_EQ(read.bytes, 16u);
  EXPECT_EQ(text_of(back), "0123456789abcdef");

  // Filled with 0x55 beforehand, so the zeros can only come from the read and not from an
  // untouched buffer.
  std::vector<std::byte> hole(4, std::byte{0x55});
  ASSERT_EQ(port.read_at(10, hole).bytes, 4u);
  EXPECT_EQ(hole, std::vector<std::byte>(4, std::byte{0}));

  // A read across the end answers what is there, without an error.
  read = port.read_at(110, back);
  EXPECT_FALSE(read.error);
  // The file ends at 100 + 16 = 116, so 6 of the 16 bytes asked for at 110 are there. At 500 the
  // count is 0, still without an error, so a caller knows the end by the count.
  EXPECT_EQ(read.bytes, 6u);
  EXPECT_EQ(text_of(std::span(back).first(6)), "abcdef");
  read = port.read_at(500, back);
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.bytes, 0u);

  ASSERT_FALSE(port.truncate(104));
  ASSERT_FALSE(port.size(size));
  EXPECT_EQ(size, 104u);
  EXPECT_EQ(port.read_at(100, back).bytes, 4u);
  EXPECT_FALSE(port.sync_data());
}

TEST_F(FilePortTest, DispositionsAndAccess) {
  FilePort port;
  EXPECT_EQ(port.open(path_, FileAccess::kReadWrite, FileDisposition::kOpenExisting), std::errc::no_such_file_or_directory);
  EXPECT_FALSE(port.is_open());

  {
    FilePort created = open_rw(FileDisposition::kOpenAlways);
    ASSERT_FALSE(created.write_at(0, bytes_of("keep")).error);
  }
  struct stat st{};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a created file is its owner's alone by default";

  std::uint64_t size = 0;
  ASSERT_FALSE(port.open(path_, FileAccess::kRead, FileDisposition::kOpenAlways));
  ASSERT_FALSE(port.size(size));
  EXPECT_EQ(size, 4u) << "open-always must keep the contents";
  const IoResult refused = port.write_at(0, bytes_of("x"));
  EXPECT_EQ(refused.error, std::errc::bad_file_descriptor) << "a read-only handle must not write";

  // The port still holds the read-only handle; open() on an open port has to go over to the new
  // one. The 4 bytes written above must be gone afterwards.
  ASSERT_FALSE(port.open(path_, FileAccess::kReadWrite, FileDisposition::kCreateAlways));
  ASSERT_FALSE(port.size(size));
  EXPECT_EQ(size, 0u);

  // The system itself lets a directory be opened for reading, so this refusal has to come from
  // FilePort. The port was open until now: a failed open leaves it closed, not on its former file.
  EXPECT_EQ(port.open(tmp_.path(), FileAccess::kRead, FileDisposition::kOpenExisting), std::errc::is_a_directory);
  EXPECT_FALSE(port.is_open());
}

// Under umask 000 a created file used to be writable by all, under 022
// readable by all: the mode is now the one asked for, whatever the umask.
TEST_F(FilePortTest, ACreatedFileGetsExactlyItsModeWhateverTheUmask) {
  struct Case {
    mode_t umask;
    FileDisposition disposition;
    unsigned mode;
  };
  // The umask takes bits away at creation: 0660 under 022 would become 0640. Umask 000 takes
  // nothing and so shows up a mode asked for too widely. Both modes are tried under both masks.
  const Case cases[] = {{000, FileDisposition::kOpenAlways, kSharedTableMode},
                        {022, FileDisposition::kCreateAlways, kSharedTableMode},
                        {000, FileDisposition::kCreateAlways, kPrivateFileMode},
                        {022, FileDisposition::kOpenAlways, kPrivateFileMode}};
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = tmp_.file("m" + std::to_string(n++));
    // The umask belongs to the whole process, so the old one is put back straight after the open,
    // before an assertion can leave the test.
    const mode_t old = ::umask(c.umask);
    FilePort port;
    const std::error_code error = port.open(path, FileAccess::kReadWrite, c.disposition, std::nullopt, c.mode);
    ::umask(old);
    ASSERT_FALSE(error);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << "umask " << c.umask;
  }
  // A file others could read before loses that when its owner writes it;
  // a file only read keeps its mode.
  const std::string old_file = tmp_.file("old");
  { FilePort port; ASSERT_FALSE(port.open(old_file, FileAccess::kReadWrite, FileDisposition::kOpenAlways)); }
  // chmod is not cut by the umask, so the file really stands at 0666; the read-only open must
  // leave that, and the writing open must bring it to 0660.
  ASSERT_EQ(::chmod(old_file.c_str(), 0666), 0);
  FilePort reader;
  ASSERT_FALSE(reader.open(old_file, FileAccess::kRead, FileDisposition::kOpenExisting));
  struct stat st{};
  ASSERT_EQ(::stat(old_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  FilePort writer;
  ASSERT_FALSE(writer.open(old_file, FileAccess::kReadWrite, FileDisposition::kOpenExisting, std::nullopt,
                           kSharedTableMode));
  ASSERT_EQ(::stat(old_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
  // Only regular files: a device or fifo opened for writing (as /dev/null
  // may be, by root) keeps its mode.
  const std::string fifo = tmp_.file("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::chmod(fifo.c_str(), 0666), 0);
  FilePort pipe_end;
  // Opened for reading and writing, a fifo does not wait for a second party on Linux; with kRead
  // alone the open could block the test.
  ASSERT_FALSE(pipe_end.open(fifo, FileAccess::kReadWrite, FileDisposition::kOpenExisting));
  ASSERT_EQ(::stat(fifo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

// A link planted in the folder under a file's name must never carry the
// program's data to where it points, nor let it read what it points at.
TEST_F(FilePortTest, ALinkIsNeverFollowedWhateverTheDisposition) {
  const std::string target = tmp_.file("target");
  { FilePort t; ASSERT_FALSE(t.open(target, FileAccess::kReadWrite, FileDisposition::kCreateAlways)); }
  { FilePort t; ASSERT_FALSE(t.open(target, FileAccess::kReadWrite, FileDisposition::kOpenExisting));
    ASSERT_FALSE(t.write_at(0, bytes_of("theirs")).error); }
  const std::string link = tmp_.file("T4EC150.BQT");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  for (const FileDisposition d :
       {FileDisposition::kOpenExisting, FileDisposition::kOpenAlways, FileDisposition::kCreateAlways}) {
    for (const FileAccess a : {FileAccess::kRead, FileAccess::kReadWrite}) {
      FilePort port;
      EXPECT_EQ(port.open(link, a, d, FileShare::kDenyNone), std::errc::too_many_symbolic_link_levels);
      EXPECT_FALSE(port.is_open());
    }
  }
  // The link itself must still stand too: kCreateAlways may not replace it with a new file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  FilePort check;
  ASSERT_FALSE(check.open(target, FileAccess::kRead, FileDisposition::kOpenExisting));
  std::uint64_t size = 0;
  ASSERT_FALSE(check.size(size));
  EXPECT_EQ(size, 6u) << "the link's target is untouched";
}

TEST_F(FilePortTest, ClosedAndOutOfRangeRequestsAreErrors) {
  FilePort closed;
  std::vector<std::byte> buffer(8);
  // Starts at 7 so that the 0 expected below shows that size() clears its result on failure.
  std::uint64_t size = 7;
  EXPECT_EQ(closed.read_at(0, buffer).error, std::errc::bad_file_descriptor);
  EXPECT_EQ(closed.size(size), std::errc::bad_file_descriptor);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(closed.lock(0, 1, LockMode::kShared, LockWait::kTry), std::errc::bad_file_descriptor);

  FilePort port = open_rw();
  // The start is in range, but 8 bytes from kMaxFileOffset - 4 end 4 past the limit, so the end of
  // the request counts and not just its start.
  EXPECT_EQ(port.read_at(kMaxFileOffset - 4, buffer).error, std::errc::invalid_argument);
  EXPECT_EQ(port.write_at(kMaxFileOffset, buffer).error, std::errc::invalid_argument);
  EXPECT_EQ(port.truncate(kMaxFileOffset + 1), std::errc::invalid_argument);
  // To fcntl a length of 0 means everything from the offset on, so it has to be refused and not
  // passed on as an empty range.
  EXPECT_EQ(port.lock(5, 0, LockMode::kShared, LockWait::kTry), std::errc::invalid_argument);
  EXPECT_EQ(port.lock(kMaxFileOffset, 1, LockMode::kShared, LockWait::kTry), std::errc::invalid_argument);
}

TEST_F(FilePortTest, MovedHandleOwnsTheFile) {
  FilePort first = open_rw();
  FilePort second(std::move(first));
  // The moved-from port is looked at on purpose: it must have given up the handle, or its
  // destructor would close the file under the new owner.
  EXPECT_FALSE(first.is_open());
  EXPECT_TRUE(second.is_open());
  EXPECT_FALSE(second.write_at(0, bytes_of("ok")).error);
  FilePort third;
  third = std::move(second);
  EXPECT_FALSE(second.is_open());
  EXPECT_TRUE(third.is_open());
  EXPECT_FALSE(third.close());
  EXPECT_FALSE(third.is_open());
  EXPECT_FALSE(third.close()) << "closing twice is harmless";
}

// Two handles of one process stand for two openers.
class FileLockTest : public FilePortTest {
 protected:
  void SetUp() override {
    // a_ creates the file and b_ opens the same one, as kOpenAlways keeps what exists. The locks
    // must belong to each handle: POSIX record locks, held per process, would never conflict
    // between these two.
    a_ = open_rw();
    b_ = open_rw();
  }
  FilePort a_, b_;
};

// Beyond 4 GiB, where the table engine's lock regions live; nothing is stored there.
constexpr std::uint64_t kHigh = 0x80000000ull + 0x100000000ull;

TEST_F(FileLockTest, ConflictTable) {
  struct Case {
    const char* name;
    LockMode first;
    std::uint64_t first_offset, first_length;
    LockMode second;
    std::uint64_t second_offset, second_length;
    bool conflicts;
  };
  // A range of 10 covers kHigh to kHigh + 9, so kHigh + 10 is free and kHigh + 9 is not. kHigh is
  // 0x180000000; the last case's first offset has the same low 32 bits, so offsets cut to 32 bits
  // would collide there.
  const std::vector<Case> cases = {
      {"exclusive vs exclusive", LockMode::kExclusive, kHigh, 1, LockMode::kExclusive, kHigh, 1, true},
      {"exclusive vs shared", LockMode::kExclusive, kHigh, 1, LockMode::kShared, kHigh, 1, true},
      {"shared vs exclusive", LockMode::kShared, kHigh, 1, LockMode::kExclusive, kHigh, 1, true},
      {"shared vs shared", LockMode::kShared, kHigh, 1, LockMode::kShared, kHigh, 1, false},
      {"adjacent ranges", LockMode::kExclusive, kHigh, 10, LockMode::kExclusive, kHigh + 10, 1, false},
      {"overlap at the last byte", LockMode::kExclusive, kHigh, 10, LockMode::kExclusive, kHigh + 9, 5, true},
      {"same low word, other high word", LockMode::kExclusive, 0x80000000ull, 1, LockMode::kExclusive, kHigh, 1,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(a_.lock(c.first_offset, c.first_length, c.first, LockWait::kTry));
    const std::error_code second = b_.lock(c.second_offset, c.second_length, c.second, LockWait::kTry);
    if (c.conflicts) {
      EXPECT_EQ(second, std::errc::resource_unavailable_try_again);
    } else {
      EXPECT_FALSE(second);
      // Given back while a_ still holds its lock, so that the second round below starts with
      // nothing held by b_.
      EXPECT_FALSE(b_.unlock(c.second_offset, c.second_length));
    }
    ASSERT_FALSE(a_.unlock(c.first_offset, c.first_length));
    // Once released, the second opener gets it.
    EXPECT_FALSE(b_.lock(c.second_offset, c.second_length, c.second, LockWait::kTry));
    ASSERT_FALSE(b_.unlock(c.second_offset, c.second_length));
  }
}

TEST_F(FileLockTest, ClosingAHandleReleasesItsLocks) {
  ASSERT_FALSE(a_.lock(kHigh, 1023, LockMode::kExclusive, LockWait::kTry));
  ASSERT_FALSE(a_.lock(kHigh + 5000, 1, LockMode::kShared, LockWait::kTry));
  ASSERT_EQ(b_.lock(kHigh + 7, 1, LockMode::kExclusive, LockWait::kTry), std::errc::resource_unavailable_try_again);
  ASSERT_FALSE(a_.close());
  EXPECT_FALSE(b_.lock(kHigh, 1023, LockMode::kExclusive, LockWait::kTry));
  // a_ had only a shared lock here; an exclusive one is granted only if that too went with the
  // close.
  EXPECT_FALSE(b_.lock(kHigh + 5000, 1, LockMode::kExclusive, LockWait::kTry));
}

TEST_F(FileLockTest, ABlockingLockWaitsForTheRelease) {
  ASSERT_FALSE(a_.lock(kHigh, 1, LockMode::kExclusive, LockWait::kTry));
  // The holder itself may convert its lock without conflicting with itself.
  ASSERT_FALSE(a_.lock(kHigh, 1, LockMode::kShared, LockWait::kTry));
  ASSERT_FALSE(b_.lock(kHigh, 1, LockMode::kShared, LockWait::kBlock)) << "shared vs shared must not wait";
  ASSERT_FALSE(b_.unlock(kHigh, 1));
  // Possible only once b_ has let go: its shared lock would refuse the way back to exclusive.
  ASSERT_FALSE(a_.lock(kHigh, 1, LockMode::kExclusive, LockWait::kTry));
  std::atomic<bool> released{false};
  std::thread holder([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set before the unlock: if it were set after, b_ could get the lock first and the check below
    // would read false although the wait was right. It is atomic because two threads touch it.
    released = true;
    EXPECT_FALSE(a_.unlock(kHigh, 1));
  });
  // EXPECT here and below, since an ASSERT would leave the test with holder still joinable, and
  // destroying such a thread ends the program.
  EXPECT_FALSE(b_.lock(kHigh, 1, LockMode::kExclusive, LockWait::kBlock));
  EXPECT_TRUE(released) << "the blocking lock returned while the other handle held the byte";
  holder.join();
}

}  // namespace
}  // namespace brenvik::platform
