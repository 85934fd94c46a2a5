#include "platform/file_port.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string_view>
#include <utility>

#include "platform/created_files.h"

namespace brenvik::platform {
namespace {

std::error_code last_error() { return {errno, std::generic_category()}; }
std::error_code make_error(std::errc e) { return std::make_error_code(e); }

// Tests offset + length <= kMaxFileOffset without forming the sum, which could wrap in 64 bits.
// With offset = kMaxFileOffset - 10, a length of 10 fits and 11 does not. Passing this check also
// makes the later casts to off_t lossless.
bool range_fits(std::uint64_t offset, std::uint64_t length) {
  return offset <= kMaxFileOffset && length <= kMaxFileOffset - offset;
}

int retry_open(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// "/proc/self/fd/N": the file a descriptor of this process holds, whatever
// its name points at by now (the engine reaches a file it has vetted so).
// Such a name can lead nowhere else, so it is the one link followed.
bool names_own_descriptor(const std::string& path) {
  constexpr std::string_view prefix = "/proc/self/fd/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
         path.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Opens without following a link; `created` tells whether this open made the
// file, so that only a file made here is given the creator's mode.
int open_no_link(const std::string& path, FileAccess access, FileDisposition disposition, bool cut, bool& created) {
  const int no_link = names_own_descriptor(path) ? 0 : O_NOFOLLOW;
  const int base = O_CLOEXEC | no_link | O_NOCTTY | (access == FileAccess::kRead ? O_RDONLY : O_RDWR);
  created = false;
  if (disposition == FileDisposition::kOpenExisting) return retry_open(path, base, 0);
  // Create-new first, then open-existing; a file removed in between is
  // created again, so the answer is never "missing" for a create.
  for (int attempt = 0; attempt < 16; ++attempt) {
    int fd = retry_open(path, base | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = retry_open(path, base | (cut ? O_TRUNC : 0), 0);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

FilePort::~FilePort() { (void)close(); }

// The source is left at -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
FilePort::FilePort(FilePort&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FilePort& FilePort::operator=(FilePort&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::error_code FilePort::open(const std::string& path, FileAccess access, FileDisposition disposition,
                               std::optional<FileShare> share, unsigned create_mode) {
  (void)close();
  // With a share mode the file is cut only once the claim holds, so a refused
  // open cannot destroy another opener's data.
  const bool cut_later = share && disposition == FileDisposition::kCreateAlways;
  const bool cut = disposition == FileDisposition::kCreateAlways && !cut_later;
  bool created = false;
  const int fd = open_no_link(path, access, disposition, cut, created);
  if (fd < 0) return last_error();
  struct stat st{};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    const std::error_code error = S_ISDIR(st.st_mode) ? make_error(std::errc::is_a_directory) : last_error();
    ::close(fd);
    return error;
  }
  if (!is_created_file_or_unknown(path, st)) {
    ::close(fd);
    return make_error(std::errc::operation_not_permitted);
  }
  // The umask may only take bits away: fchmod states the mode exactly. Others
  // never keep access to a regular file the program writes (a device such as
  // /dev/null keeps its mode).
  const bool tighten = access == FileAccess::kReadWrite && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
  const mode_t wanted = created ? static_cast<mode_t>(create_mode & 0777)
                                : (tighten ? (st.st_mode & 07770) : st.st_mode & 07777);
  if (wanted != (st.st_mode & 07777) && ::fchmod(fd, wanted) != 0) {
    const std::error_code error = last_error();
    ::close(fd);
    if (created) ::unlink(path.c_str());
    return error;
  }
  fd_ = fd;
  if (share) {
    std::error_code error = claim_share(access, *share);
    if (!error && cut_later) error = truncate(0);
    if (error) {
      (void)close();
      return error;
    }
  }
  return {};
}

std::error_code FilePort::close() noexcept {
  if (fd_ < 0) return {};
  // fd_ is cleared before the system call, so the port counts as closed whatever the result, and a
  // second close() is a harmless success.
  const int fd = std::exchange(fd_, -1);
  // Linux releases the descriptor even when close fails; never retry it.
  return ::close(fd) == 0 || errno == EINTR ? std::error_code{} : last_error();
}

IoResult FilePort::read_at(std::uint64_t offset, std::span<std::byte> buffer) const {
  IoResult result;
  if (fd_ < 0) return {0, make_error(std::errc::bad_file_descriptor)};
  if (!range_fits(offset, buffer.size())) return {0, make_error(std::errc::invalid_argument)};
  // One pread may return less than asked, so the loop goes on from result.bytes. Reading 16 bytes
  // at offset 4 of a 10-byte file gets 6, then 0, and answers 6 bytes without an error. If a later
  // pread fails, the bytes already read stay counted beside the error.
  while (result.bytes < buffer.size()) {
    const ssize_t n = ::pread(fd_, buffer.data() + result.bytes, buffer.size() - result.bytes,
                              static_cast<off_t>(offset + result.bytes));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = last_error();
      break;
    }
    if (n == 0) break;  // end of file
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

namespace {
std::atomic<std::uint64_t> g_writes{0};
std::atomic<std::uint64_t> g_fault_at{0};
}  // namespace

void inject_write_fault(std::uint64_t nth) {
  g_writes.store(0);
  g_fault_at.store(nth);
}

std::uint64_t writes_so_far() { return g_writes.load(); }

IoResult FilePort::write_at(std::uint64_t offset, std::span<const std::byte> buffer) const {
  IoResult result;
  if (fd_ < 0) return {0, make_error(std::errc::bad_file_descriptor)};
  const std::uint64_t count = g_writes.fetch_add(1) + 1;
  if (const std::uint64_t at = g_fault_at.load(std::memory_order_relaxed); at != 0 && count >= at)
    return {0, make_error(std::errc::no_space_on_device)};
  if (!range_fits(offset, buffer.size())) return {0, make_error(std::errc::invalid_argument)};
  while (result.bytes < buffer.size()) {
    const ssize_t n = ::pwrite(fd_, buffer.data() + result.bytes, buffer.size() - result.bytes,
                               static_cast<off_t>(offset + result.bytes));
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = last_error();
      break;
    }
    if (n == 0) break;  // the device took nothing and said nothing: a short write
    result.bytes += static_cast<std::size_t>(n);
  }
  return result;
}

std::error_code FilePort::size(std::uint64_t& bytes) const {
  // Set first so that a failure leaves 0 rather than the caller's old value.
  bytes = 0;
  if (fd_ < 0) return make_error(std::errc::bad_file_descriptor);
  struct stat st{};
  if (::fstat(fd_, &st) != 0) return last_error();
  bytes = static_cast<std::uint64_t>(st.st_size);
  return {};
}

std::error_code FilePort::truncate(std::uint64_t length) const {
  if (fd_ < 0) return make_error(std::errc::bad_file_descriptor);
  if (length > kMaxFileOffset) return make_error(std::errc::invalid_argument);
  while (::ftruncate(fd_, static_cast<off_t>(length)) != 0) {
    if (errno != EINTR) return last_error();
  }
  return {};
}

std::error_code FilePort::sync_data() const {
  if (fd_ < 0) return make_error(std::errc::bad_file_descriptor);
  while (::fdatasync(fd_) != 0) {
    if (errno != EINTR) return last_error();
  }
  return {};
}

namespace {

std::error_code set_lock(int fd, short type, std::uint64_t offset, std::uint64_t length, LockWait wait) {
  if (fd < 0) return make_error(std::errc::bad_file_descriptor);
  // To fcntl a length of 0 means "to the end of the file, however far it grows", which would also
  // cover the share-mode bytes; hence it is refused.
  if (length == 0 || !range_fits(offset, length)) return make_error(std::errc::invalid_argument);
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;  // required for open-file-description locks
  // The OFD commands tie a lock to the open file description instead of the process. With plain
  // F_SETLK, two ports in one process would not conflict, and closing either would drop the locks
  // of both.
  const int command = wait == LockWait::kBlock ? F_OFD_SETLKW : F_OFD_SETLK;
  while (::fcntl(fd, command, &fl) != 0) {
    if (errno == EINTR) continue;
    // A conflict reads EAGAIN or EACCES depending on the system; answer one.
    if (errno == EAGAIN || errno == EACCES) return make_error(std::errc::resource_unavailable_try_again);
    return last_error();
  }
  return {};
}

}  // namespace

std::error_code FilePort::lock(std::uint64_t offset, std::uint64_t length, LockMode mode, LockWait wait) const {
  return set_lock(fd_, mode == LockMode::kShared ? F_RDLCK : F_WRLCK, offset, length, wait);
}

std::error_code FilePort::unlock(std::uint64_t offset, std::uint64_t length) const {
  // Releasing a lock has no conflict to wait for, so the non-blocking command is enough.
  return set_lock(fd_, F_UNLCK, offset, length, LockWait::kTry);
}

std::error_code FilePort::probe_lock(std::uint64_t offset, std::uint64_t length, LockMode mode,
                                     bool& available) const {
  available = false;
  if (fd_ < 0) return make_error(std::errc::bad_file_descriptor);
  if (length == 0 || !range_fits(offset, length)) return make_error(std::errc::invalid_argument);
  struct flock fl{};
  fl.l_type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  fl.l_pid = 0;
  if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0) return last_error();
  // F_OFD_GETLK overwrites fl with a conflicting lock, or sets only l_type to F_UNLCK when there
  // is none. Locks held through this same handle do not count as conflicts.
  available = fl.l_type == F_UNLCK;
  return {};
}

namespace share_byte {
// Each byte stands for one statement about an opener, made by holding a shared lock on it. Every
// program using share modes on a file must agree on these offsets, or they stop seeing each
// other's claims.
constexpr std::uint64_t kReadAccess = kShareLockBase + 1;
constexpr std::uint64_t kWriteAccess = kShareLockBase + 2;
constexpr std::uint64_t kDenyRead = kShareLockBase + 3;
constexpr std::uint64_t kDenyWrite = kShareLockBase + 4;
}  // namespace share_byte

// Only shared locks are taken, so a read-only handle can claim too. The claim
// is made before the check: of two conflicting opens racing each other, the
// one that checks last sees the other's claim, so they never both succeed
// (at worst both are refused).
std::error_code FilePort::claim_share(FileAccess access, FileShare share) const {
  // An opener claims its own accesses and denials, then looks for the opposite ones held by
  // others. Say A is open read-write with kDenyWrite, holding +1, +2 and +4. B opening read-only
  // with kDenyNone probes only +3, finds it free and gets in. B opening read-write also probes +4,
  // finds A's lock and is refused.
  const bool writes = access == FileAccess::kReadWrite;
  const bool deny_read = share == FileShare::kDenyRead || share == FileShare::kDenyAll;
  const bool deny_write = share == FileShare::kDenyWrite || share == FileShare::kDenyAll;
  struct Byte {
    bool needed;
    std::uint64_t offset;
  };
  const Byte claims[] = {
      {true, share_byte::kReadAccess},  // every open reads
      {writes, share_byte::kWriteAccess},
      {deny_read, share_byte::kDenyRead},
      {deny_write, share_byte::kDenyWrite},
  };
  for (const Byte& claim : claims) {
    if (!claim.needed) continue;
    // Shared locks let several openers state the same thing on one byte. On an error the claims
    // made so far stay in place until open() closes the handle.
    if (std::error_code error = lock(claim.offset, 1, LockMode::kShared, LockWait::kTry)) return error;
  }
  // Held by another handle, each of these refuses this open.
  const Byte refusals[] = {
      {true, share_byte::kDenyRead},
      {writes, share_byte::kDenyWrite},
      {deny_read, share_byte::kReadAccess},
      {deny_write, share_byte::kWriteAccess},
  };
  for (const Byte& refusal : refusals) {
    if (!refusal.needed) continue;
    bool available = false;
    // An exclusive probe conflicts with the shared claims of others; a shared probe would pass
    // over them. This handle's own claims do not get in the way.
    if (std::error_code error = probe_lock(refusal.offset, 1, LockMode::kExclusive, available)) return error;
    if (!available) return make_error(std::errc::device_or_resource_busy);
  }
  return {};
}

std::error_code remove_unless_shared(const std::string& path) {
  // Holding the file deny-all proves nobody else holds it and keeps new
  // openers out until it is gone.
  FilePort port;
  // Every open with a share mode claims the read-access byte, and kDenyAll probes that byte, so
  // even a kDenyNone reader blocks the removal. The port stays open until return, which keeps the
  // claim in force across the unlink.
  const std::error_code error = port.open(path, FileAccess::kRead, FileDisposition::kOpenExisting, FileShare::kDenyAll);
  // A file this user may not read can still be removed from its directory.
  if (error && error != std::errc::permission_denied) return error;
  if (::unlink(path.c_str()) != 0) return last_error();
  return {};
}

}  // namespace brenvik::platform
