/*
 * Exercises PhysicalFile on real files, a pipe and the full device, checking both its answers and
 * the bytes that end up on disk. Transfers must be aligned to 64-byte units; breaking that raises
 * a fault, while a failed write or flush leaves a sticky error that blocks later changes until it
 * is cleared or the file is opened again. Most tests write through the class and then read the
 * file by a separate stream, so a buffer that merely looks right cannot hide a wrong file. A
 * recording cipher shows when units are enciphered and restored. The open tests cover result
 * codes, create bits, sharing between two openers and the merging of modes.
 */
#include "drivers/table/store/physical_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drivers/table/engine_fault_capture.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/open_mode.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"

namespace brenvik::table {
namespace {

using testing_support::fault_status;

// kCreateAlways is left out, so an existing file is opened with its content kept.
constexpr int kCreateReadWrite = open_mode::kCreate | open_mode::kDenyNone | open_mode::kReadWrite;

// Byte i is (i * 31 + seed) mod 256, so seed 2 starts 2, 33, 64. A test can rebuild the expected
// bytes from size and seed, and a different seed changes every byte.
std::vector<std::byte> pattern(std::size_t size, unsigned seed) {
  std::vector<std::byte> out(size);
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<std::byte>((i * 31 + seed) & 0xFF);
  return out;
}

// Reads by a stream of its own, so neither the cipher nor the sticky error of a PhysicalFile
// affects what the test sees.
std::vector<std::byte> file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::byte> out(chars.size());
  std::memcpy(out.data(), chars.data(), chars.size());
  return out;
}

// The range is not checked: from + size must not pass the end of bytes.
std::vector<std::byte> slice(const std::vector<std::byte>& bytes, std::size_t from, std::size_t size) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(from + size)};
}

class PhysicalFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(file_.open(path_, kCreateReadWrite), 0); }
  // The order of these members matters. path_ is initialised from tmp_, and file_, declared last,
  // is destroyed before the directory that holds its file.
  brenvik::testing::TempDir tmp_;
  std::string path_ = tmp_.file("t.bqt");
  PhysicalFile file_;
};

TEST_F(PhysicalFileTest, AlignedTransfersRoundTrip) {
  struct Case {
    std::uint64_t offset;
    std::size_t size;
  };
  // The header, a one-block page, a largest page, and a page far beyond 4 GiB.
  const std::vector<Case> cases = {{0, 512}, {512, 256}, {768 + 64, 59 * 256}, {0x100000200ull, 64}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    // The seed rises with each case, so the page at 512 gets seed 2; the check after the
    // truncation rebuilds it from that.
    std::vector<std::byte> data = pattern(c.size, seed++);
    const std::vector<std::byte> original = data;
    file_.write(c.offset, data);
    ASSERT_EQ(file_.sticky_error(), 0);
    EXPECT_EQ(data, original);
    std::vector<std::byte> back(c.size);
    file_.read_exact(c.offset, back);
    EXPECT_EQ(back, original);
  }
  // The length is the end of the furthest write, and the unwritten gap before it counts.
  EXPECT_EQ(file_.length(), 0x100000200ull + 64);
  EXPECT_EQ(file_.flush(), 0);
  EXPECT_EQ(file_.truncate(768), 0);
  EXPECT_EQ(file_.length(), 768u);
  std::vector<std::byte> page(256);
  file_.read_exact(512, page);
  EXPECT_EQ(page, pattern(256, 2)) << "truncation must keep what lies before the cut";
}

TEST_F(PhysicalFileTest, UnalignedTransfersRaiseBeforeTouchingTheFile) {
  struct Case {
    std::uint64_t offset;
    std::size_t size;
  };
  // The first four sizes are not multiples of 64, and the next two have a bad offset with a good
  // size. The last shows that an empty transfer is refused too when its offset is unaligned.
  const std::vector<Case> cases = {{0, 1}, {0, 63}, {512, 65}, {512, 300}, {32, 64}, {513, 256}, {1, 0}};
  std::vector<std::byte> before = pattern(1024, 9);
  file_.write(0, before);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
    // The fill value makes any byte stored by a refused read visible.
    std::vector<std::byte> buffer(c.size, std::byte{0xEE});
    EXPECT_EQ(fault_status([&] { file_.write(c.offset, buffer); }), status::kUnalignedWrite);
    EXPECT_EQ(fault_status([&] { (void)file_.read(c.offset, buffer); }), status::kUnalignedRead);
    EXPECT_EQ(fault_status([&] { file_.read_exact(c.offset, buffer); }), status::kUnalignedRead);
    EXPECT_EQ(buffer, std::vector<std::byte>(c.size, std::byte{0xEE})) << "the read must not fill the buffer";
  }
  EXPECT_EQ(file_bytes(path_), before);
  EXPECT_EQ(file_.sticky_error(), 0) << "a refused write is a bug above, not a write error";
}

TEST_F(PhysicalFileTest, ReadingAtTheEnd) {
  std::vector<std::byte> data = pattern(640, 3);  // the header and half a block
  file_.write(0, data);
  std::vector<std::byte> page(256, std::byte{0});
  // The file ends at 640, so a read from 512 finds 128 of the 256 bytes asked for. read() reports
  // that count, whereas read_exact() raises for the same request.
  EXPECT_EQ(file_.read(512, page), 128u) << "a read across the end answers the bytes that are there";
  EXPECT_EQ(slice(page, 0, 128), slice(data, 512, 128));
  EXPECT_EQ(file_.read(4096, page), 0u);
  EXPECT_EQ(fault_status([&] { file_.read_exact(512, page); }), status::kShortRead);
  EXPECT_EQ(fault_status([&] { file_.read_exact(4096, page); }), status::kShortRead);
  std::vector<std::byte> empty;
  EXPECT_EQ(fault_status([&] { file_.read_exact(4096, empty); }), std::nullopt) << "nothing asked, nothing short";
  // The largest 64-aligned offset whose unit would end past what an offset can address.
  constexpr std::uint64_t kUnreachable = platform::kMaxFileOffset / 64 * 64;
  // Rounding down to a multiple of 64 keeps the alignment check from answering first. The result
  // is a fault and not the 0 that a read merely past the end gives.
  EXPECT_EQ(fault_status([&] { (void)file_.read(kUnreachable, page); }), status::kSeekFailed);
}

TEST_F(PhysicalFileTest, ClosedFileReadsNothingAndIgnoresWrites) {
  std::vector<std::byte> data = pattern(64, 4);
  file_.write(0, data);
  EXPECT_EQ(file_.close(), 0);
  EXPECT_FALSE(file_.is_open());
  EXPECT_EQ(file_.read(0, data), 0u);
  // The dropped write leaves no sticky error, so the caller gets no sign of it; the file size of
  // 64 below proves that nothing was written.
  file_.write(64, data);
  EXPECT_EQ(file_.sticky_error(), 0);
  EXPECT_EQ(file_.flush(), 0);
  EXPECT_EQ(file_.length(), 0u);
  EXPECT_EQ(file_bytes(path_).size(), 64u);
  // The size check still holds when closed: it is the caller's bug either way.
  std::vector<std::byte> odd(10);
  EXPECT_EQ(fault_status([&] { file_.write(0, odd); }), status::kUnalignedWrite);
}

// Ignoring SIGXFSZ turns a write past the size limit into EFBIG, the same
// path a full disk takes.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, so the destructor may raise it again. The signal is ignored
  // before the limit takes effect, since its default action would end the process. Both settings
  // apply to the whole process, so keep an instance in a narrow scope.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit small = old_;
    small.rlim_cur = bytes;
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  // Undone in reverse order: the limit goes back first, so the signal is still ignored for as long
  // as the small limit holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  sighandler_t old_handler_{};
};

TEST_F(PhysicalFileTest, AWriteErrorIsStickyUntilCleared) {
  std::vector<std::byte> header = pattern(512, 5);
  file_.write(0, header);
  {
    FileSizeLimit limit(1024);
    std::vector<std::byte> big = pattern(1024, 6);
    // The write spans 512 to 1536 under a limit of 1024, so 512 bytes fit and the rest cannot.
    file_.write(512, big);  // crosses the limit half way
    EXPECT_EQ(file_.sticky_error(), 112);
  }
  // The length is measured and not assumed, because part of the failed write may have landed. The
  // limit is lifted by now, so the refusals below come from the sticky error alone.
  const std::uint64_t length_after_failure = file_.length();
  // Later changes are skipped and answer the first error.
  std::vector<std::byte> other = pattern(512, 7);
  file_.write(0, other);
  EXPECT_EQ(file_.flush(), 112);
  EXPECT_EQ(file_.truncate(0), 112);
  EXPECT_EQ(file_.length(), length_after_failure);
  EXPECT_EQ(slice(file_bytes(path_), 0, 512), header) << "a write after the error must not reach the file";
  // Reads go on: the caller may still inspect the file.
  std::vector<std::byte> back(512);
  file_.read_exact(0, back);
  EXPECT_EQ(back, header);

  file_.clear_sticky_error();
  EXPECT_EQ(file_.flush(), 0);
  // The write skipped earlier now goes through, so clearing the error is enough and the file need
  // not be opened again.
  file_.write(0, other);
  EXPECT_EQ(file_.sticky_error(), 0);
  EXPECT_EQ(slice(file_bytes(path_), 0, 512), other);
}

TEST(PhysicalFileDevice, AFullDeviceMakesTheErrorSticky) {
  PhysicalFile full;
  // On Linux this device opens normally and fails each write for lack of space, which gives the
  // same 112 as the size limit above.
  ASSERT_EQ(full.open("/dev/full", open_mode::kReadWrite | open_mode::kDenyNone), 0);
  std::vector<std::byte> data = pattern(128, 8);
  full.write(0, data);
  EXPECT_EQ(full.sticky_error(), 112);
  EXPECT_EQ(full.flush(), 112);
}

// A pipe opened by name: neither a positioned read nor a data flush works on it.
class PipeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe(fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // On Linux, opening this name opens the pipe behind the descriptor, so both descriptors must
  // stay open until the test is over.
  std::string name() const { return "/proc/self/fd/" + std::to_string(fds_[1]); }
  // If pipe() fails, TearDown still runs, and closing -1 merely returns an error.
  int fds_[2] = {-1, -1};
};

TEST_F(PipeTest, AFailingReadRaisesAndAFailingFlushSticks) {
  PhysicalFile file;
  ASSERT_EQ(file.open(name(), open_mode::kReadWrite | open_mode::kDenyNone), 0);
  // A whole unit at offset 0 passes the alignment check, so the failure comes from the read
  // itself.
  std::vector<std::byte> buffer(64);
  EXPECT_EQ(fault_status([&] { (void)file.read(0, buffer); }), status::kReadFailed);
  // The exact code is left open; what counts is that it is not 0 and that the second flush answers
  // the same one.
  const int flushed = file.flush();
  EXPECT_NE(flushed, 0);
  EXPECT_EQ(file.sticky_error(), flushed) << "a lost flush must not be forgotten";
  EXPECT_EQ(file.flush(), flushed);
}

// Enciphers by adding the unit's offset to every byte, and records the calls.
class RecordingCipher final : public UnitCipher {
 public:
  struct Call {
    char kind;
    std::uint64_t offset;
    // Needed to compare whole call lists, so that order and offsets are checked together with the
    // count.
    friend bool operator==(const Call&, const Call&) = default;
  };
  // The file owns the cipher, so the calls are written to a list the test owns. That list must
  // outlive every transfer made through the cipher.
  explicit RecordingCipher(std::vector<Call>& calls) : calls_(calls) {}
  // Both directions XOR with this byte, so one undoes the other. It depends on the unit's offset:
  // at 512 the first key byte is 512 / 64 + 0 + 1 = 9, at 576 it is 10, so a unit ciphered under
  // the wrong offset is noticed.
  static std::byte key(std::uint64_t offset, std::size_t i) { return static_cast<std::byte>((offset / 64 + i + 1) & 0xFF); }
  void encipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) override {
    calls_.push_back({'e', offset});
    for (std::size_t i = 0; i < unit.size(); ++i) unit[i] ^= key(offset, i);
  }
  void decipher(std::uint64_t offset, std::span<std::byte, kCipherUnit> unit) override {
    calls_.push_back({'d', offset});
    for (std::size_t i = 0; i < unit.size(); ++i) unit[i] ^= key(offset, i);
  }

 private:
  std::vector<Call>& calls_;
};

// Computes the expected cipher text without the file. Byte 70 of data at offset 512 belongs to the
// unit at 576 with index 6, so its key is 9 + 6 + 1 = 16.
std::vector<std::byte> enciphered(std::vector<std::byte> plain, std::uint64_t offset) {
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] ^= RecordingCipher::key(offset + i / 64 * 64, i % 64);
  return plain;
}

TEST_F(PhysicalFileTest, TheCipherSeesEveryUnitAndTheFileHoldsCipherText) {
  std::vector<RecordingCipher::Call> calls;
  file_.set_cipher(std::make_unique<RecordingCipher>(calls));
  using C = RecordingCipher::Call;

  std::vector<std::byte> page = pattern(192, 10);
  const std::vector<std::byte> plain = page;
  file_.write(512, page);
  EXPECT_EQ(page, plain) << "the caller's buffer must come back as it was";
  // The three units are enciphered in the caller's own buffer and deciphered again afterwards.
  // Between the two passes the buffer holds cipher text, so no one else may use it during a write.
  EXPECT_EQ(calls, (std::vector<C>{{'e', 512}, {'e', 576}, {'e', 640}, {'d', 512}, {'d', 576}, {'d', 640}}));
  EXPECT_EQ(slice(file_bytes(path_), 512, 192), enciphered(plain, 512));

  calls.clear();
  std::vector<std::byte> back(192);
  file_.read_exact(512, back);
  EXPECT_EQ(back, plain);
  EXPECT_EQ(calls, (std::vector<C>{{'d', 512}, {'d', 576}, {'d', 640}}));

  calls.clear();
  std::vector<std::byte> across(128);
  // The file ends at 704, so just one of the two units asked for exists. A caller that accepts
  // short reads gets cipher text here.
  EXPECT_EQ(file_.read(640, across), 64u);
  EXPECT_TRUE(calls.empty()) << "an incomplete read is answered as it lies in the file";

  // A write that fails still gives the caller its bytes back, and a skipped one is not enciphered.
  {
    // The limit equals the present length, so no byte of the write can land and the error is
    // certain.
    FileSizeLimit limit(704);
    file_.write(704, page);
  }
  ASSERT_NE(file_.sticky_error(), 0);
  EXPECT_EQ(page, plain);
  calls.clear();
  // The sticky error is tested before the cipher runs, which is why the list stays empty.
  file_.write(0, page);
  EXPECT_TRUE(calls.empty());
}

TEST(PhysicalFileOpen, AnswersTheRuntimeCodes) {
  brenvik::testing::TempDir tmp;
  const std::string existing = tmp.file("there.bqt");
  { std::ofstream(existing) << std::string(64, 'x'); }
  struct Case {
    const char* what;
    std::string name;
    int mode;
    int answer;
  };
  // A missing file gives 2, but a missing or unusable directory on the way gives 3, even with the
  // create bit. An empty name and one with a 300-character component both give 45, and a directory
  // opened as a file gives 5.
  const std::vector<Case> cases = {
      {"empty name", "", kCreateReadWrite, 45},
      {"missing file", tmp.file("none.bqt"), open_mode::kReadWrite, 2},
      {"missing directory", tmp.file("no/such.bqt"), kCreateReadWrite, 3},
      {"a file used as a directory", existing + "/x", open_mode::kReadOnly, 3},
      {"name too long", tmp.file(std::string(300, 'n')), kCreateReadWrite, 45},
      {"a directory", tmp.path(), open_mode::kReadOnly, 5},
      {"existing, read-only", existing, open_mode::kReadOnly | open_mode::kDenyNone, 0},
      {"existing, write-only opens", existing, open_mode::kWriteOnly | open_mode::kDenyNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicalFile file;
    EXPECT_EQ(file.open(c.name, c.mode), c.answer);
    // A failed open must leave the object closed.
    EXPECT_EQ(file.is_open(), c.answer == 0);
  }
  EXPECT_EQ(file_bytes(existing).size(), 64u) << "opening without the create bits never cuts the file";
}

TEST(PhysicalFileOpen, CreateBitsAndAccess) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("c.bqt");
  PhysicalFile file;
  ASSERT_EQ(file.open(path, open_mode::kCreate | open_mode::kReadWrite), 0);
  std::vector<std::byte> data = pattern(128, 11);
  file.write(0, data);
  ASSERT_EQ(file.close(), 0);

  ASSERT_EQ(file.open(path, open_mode::kCreate | open_mode::kReadWrite), 0);
  EXPECT_EQ(file.length(), 128u) << "create without 0x200 opens an existing file as it is";
  EXPECT_EQ(file.name(), path);

  // Access bits 0 give a read-only handle: the write fails and sticks.
  ASSERT_EQ(file.open(path, open_mode::kCreate | open_mode::kReadOnly), 0);
  // The data is aligned and fits, so only the handle's access can make this fail. The open before
  // it was made without a close, as is the one that follows.
  file.write(0, data);
  EXPECT_NE(file.sticky_error(), 0);
  // Opening again clears what the previous handle left.
  ASSERT_EQ(file.open(path, open_mode::kCreate | open_mode::kCreateAlways | open_mode::kReadWrite), 0);
  EXPECT_EQ(file.sticky_error(), 0);
  EXPECT_EQ(file.length(), 0u);
}

TEST(PhysicalFileOpen, ReopenKeepsNameAndCipherButNeverCreates) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("r.bqt");
  PhysicalFile file;
  ASSERT_EQ(file.open(path, kCreateReadWrite), 0);
  std::vector<RecordingCipher::Call> calls;
  file.set_cipher(std::make_unique<RecordingCipher>(calls));
  std::vector<std::byte> data = pattern(64, 12);
  file.write(0, data);
  // The merge drops the create bit and keeps read-write access, so the file is opened again with
  // the wider of the two modes.
  ASSERT_EQ(file.reopen(open_mode::merge(kCreateReadWrite, open_mode::kReadOnly)), 0);
  EXPECT_TRUE(file.has_cipher());
  std::vector<std::byte> back(64);
  // Getting the plain bytes back proves that the cipher is still applied, since the file holds
  // cipher text.
  file.read_exact(0, back);
  EXPECT_EQ(back, data);

  ::unlink(path.c_str());
  // The create bits are passed on purpose: reopen() ignores them and answers 2, as for any missing
  // file.
  EXPECT_EQ(file.reopen(kCreateReadWrite | open_mode::kCreateAlways), 2) << "a reopen must not create the file";
}

TEST(PhysicalFileOpen, RemoveClosesAndDeletes) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("d.bqt");
  PhysicalFile file;
  ASSERT_EQ(file.open(path, kCreateReadWrite), 0);
  EXPECT_EQ(file.remove(), 0);
  EXPECT_FALSE(file.is_open());
  EXPECT_NE(::access(path.c_str(), F_OK), 0);
  PhysicalFile never_opened;
  // An object without a name answers as if its file were missing.
  EXPECT_EQ(never_opened.remove(), 2);
}

TEST(PhysicalFileOpen, SharingBitsAreKeptAgainstOtherOpeners) {
  brenvik::testing::TempDir tmp;
  const std::string path = tmp.file("s.bqt");
  using namespace open_mode;
  struct Case {
    int first, second, answer;
  };
  // The check works both ways. The second opener's access must be allowed by the first one's
  // sharing bits, and its own bits must allow the access the first already has: deny write is
  // refused with 5 while the first opener can write.
  const std::vector<Case> cases = {
      {kCreate | kReadWrite | kDenyNone, kReadWrite | kDenyNone, 0},
      {kCreate | kReadWrite | kDenyAll, kReadOnly | kDenyNone, 5},
      {kCreate | kReadWrite | kDenyWrite, kReadOnly | kDenyNone, 0},
      {kCreate | kReadWrite | kDenyWrite, kReadWrite | kDenyNone, 5},
      {kCreate | kReadOnly | kDenyNone, kReadOnly | kDenyWrite, 0},
      {kCreate | kReadWrite, kReadOnly | kDenyWrite, 5},  // no sharing bits: deny none, and it writes
      {kCreate | kReadOnly | kDenyRead, kReadOnly | kDenyNone, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    // A fresh pair for each case, so that no handle or sharing state is carried into the next one.
    PhysicalFile first, second;
    ASSERT_EQ(first.open(path, c.first), 0);
    EXPECT_EQ(second.open(path, c.second), c.answer);
    EXPECT_EQ(second.is_open(), c.answer == 0);
  }
  PhysicalFile holder, remover;
  ASSERT_EQ(holder.open(path, kReadOnly | kDenyNone), 0);
  ASSERT_EQ(remover.open(path, kReadWrite | kDenyNone), 0);
  // Deny none lets both open the file, yet removal needs it to be free of other openers. It
  // succeeds once the holder has closed.
  EXPECT_EQ(remover.remove(), 5) << "another opener holds the file";
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
  ASSERT_EQ(holder.close(), 0);
  ASSERT_EQ(remover.open(path, kReadWrite | kDenyNone), 0);
  EXPECT_EQ(remover.remove(), 0);
}

TEST(OpenModeMerge, FollowsTheAccessAndSharingRules) {
  using namespace open_mode;
  struct Case {
    int current, requested, merged;
  };
  // Access widens: read plus write gives read-write, and read-write stays. Sharing restrictions
  // add up, so deny write and deny read give deny all, while deny none adds nothing. The create
  // bits are dropped from the result.
  const std::vector<Case> cases = {
      {kReadWrite | kDenyNone, kReadOnly | kDenyNone, kReadWrite | kDenyNone},
      {kReadOnly | kDenyNone, kReadOnly | kDenyNone, kReadOnly | kDenyNone},
      {kReadOnly | kDenyWrite, kWriteOnly | kDenyWrite, kReadWrite | kDenyWrite},
      {kReadOnly | kDenyWrite, kReadOnly | kDenyNone, kReadOnly | kDenyWrite},
      {kReadOnly | kDenyNone, kReadOnly | kDenyRead, kReadOnly | kDenyRead},
      {kReadOnly | kDenyWrite, kReadOnly | kDenyRead, kReadOnly | kDenyAll},
      {kReadOnly, kReadOnly | kDenyWrite, kReadOnly | kDenyWrite},  // no sharing bits: deny none
      {kCreate | kCreateAlways | kReadWrite | kDenyNone, kReadWrite | kDenyNone, kReadWrite | kDenyNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " + " + std::to_string(c.requested));
    EXPECT_EQ(merge(c.current, c.requested), c.merged);
  }
}

TEST(PhysicalFileLockSlot, ComesFromTheClockModulo1023) {
  fakes::FakeClock clock;
  platform::ScopedClock scope(clock);
  // The values sit on both sides of the wrap: 1022 stays 1022, 1023 becomes 0, and 5000000 leaves
  // 599.
  for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{1022}, std::int64_t{1023}, std::int64_t{5000000}}) {
    clock.set_milliseconds(ms);
    // The file is made after the clock is set, so its slot cannot stem from the time of an earlier
    // round.
    PhysicalFile file;
    EXPECT_EQ(file.lock_slot(), static_cast<std::uint32_t>(ms % 1023));
  }
  PhysicalFile file;
  // A slot set by hand is reduced in the same way: 1030 becomes 7.
  file.set_lock_slot(1023 + 7);
  EXPECT_EQ(file.lock_slot(), 7u);
}

}  // namespace
}  // namespace brenvik::table
