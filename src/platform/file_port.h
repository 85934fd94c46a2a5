#pragma once
// An open operating-system file: positioned transfers that never stop half way
// on their own, size and truncation, a data flush whose result is checked, and
// byte-range locks. Locks are open-file-description locks, so two handles in
// one process conflict with each other exactly as two opens on Windows do, and
// closing a handle drops every lock it holds. Nothing here throws; failures
// come back as std::error_code (generic category, errno values).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace brenvik::platform {

enum class FileAccess { kRead, kReadWrite };

enum class FileDisposition {
  kOpenExisting,  // fail with ENOENT when missing
  kOpenAlways,    // create when missing, else open as it is
  kCreateAlways,  // create when missing, else cut to 0 bytes
};

// What an opener refuses to others while it holds the file, as Windows share
// modes do. Emulated with shared locks on reserved bytes near the top of the
// offset range (kShareLockBase), far from any data and from the table
// engine's lock regions, so only openers that use share modes see them.
// Two conflicting opens racing each other may both be refused, never both
// admitted.
enum class FileShare { kDenyNone, kDenyWrite, kDenyRead, kDenyAll };

enum class LockMode { kShared, kExclusive };
enum class LockWait { kTry, kBlock };

struct IoResult {
  std::size_t bytes = 0;  // transferred before the end of file or the error
  std::error_code error;
};

// Largest offset + length a transfer or lock may reach (off_t is signed).
inline constexpr std::uint64_t kMaxFileOffset = static_cast<std::uint64_t>(INT64_MAX);
// The reserved bytes of the share-mode emulation: +1 read access, +2 write
// access, +3 deny read, +4 deny write.
inline constexpr std::uint64_t kShareLockBase = kMaxFileOffset - 16;

// Modes of the files the program creates: its own work, returns and prints
// are the user's alone; table files are shared with the office's group.
inline constexpr unsigned kPrivateFileMode = 0600;
inline constexpr unsigned kSharedTableMode = 0660;

class FilePort {
 public:
  FilePort() noexcept = default;
  ~FilePort();
  FilePort(FilePort&& other) noexcept;
  FilePort& operator=(FilePort&& other) noexcept;
  FilePort(const FilePort&) = delete;
  FilePort& operator=(const FilePort&) = delete;

  // Closes any file held, then opens `path`. A symbolic link is never
  // followed (ELOOP), and a name the program created for itself
  // (created_files.h) must still be that file (EPERM otherwise). A file this
  // open creates gets exactly `create_mode`, whatever the umask; an existing
  // file opened for writing by its owner loses any access others had. A
  // directory is refused with EISDIR even for reading.
  //
  // With a share mode the open is refused with EBUSY (nothing cut, nothing
  // changed) when it conflicts with an opener that used one too: when this
  // access is denied by another opener, or this denial covers another
  // opener's access. The claim lasts until the handle closes.
  std::error_code open(const std::string& path, FileAccess access, FileDisposition disposition,
                       std::optional<FileShare> share = std::nullopt, unsigned create_mode = kPrivateFileMode);
  // Releases the handle and with it every lock; reports what close reports.
  std::error_code close() noexcept;
  bool is_open() const noexcept { return fd_ >= 0; }

  // Reads until `buffer` is full or the end of file; fewer bytes without an
  // error means the file ended. EINTR is retried.
  IoResult read_at(std::uint64_t offset, std::span<std::byte> buffer) const;
  // Writes all of `buffer` or reports the error that stopped it (bytes then
  // says how much did reach the file). A device that accepts nothing without
  // an error ends the loop with fewer bytes and no error: a short write.
  IoResult write_at(std::uint64_t offset, std::span<const std::byte> buffer) const;

  std::error_code size(std::uint64_t& bytes) const;
  std::error_code truncate(std::uint64_t length) const;
  // fdatasync: the data (and the size) are on the disk when this answers 0.
  std::error_code sync_data() const;

  // Locks [offset, offset + length). A conflicting lock held through another
  // handle (in this process or another) answers resource_unavailable_try_again
  // with kTry; kBlock waits for it. A zero length, or a range past
  // kMaxFileOffset, is invalid_argument. Locking a range again through the same
  // handle converts it (shared <-> exclusive) rather than stacking.
  std::error_code lock(std::uint64_t offset, std::uint64_t length, LockMode mode, LockWait wait) const;
  std::error_code unlock(std::uint64_t offset, std::uint64_t length) const;
  // Whether another handle holds a lock that would conflict with `mode` on
  // the range; nothing is locked.
  std::error_code probe_lock(std::uint64_t offset, std::uint64_t length, LockMode mode, bool& available) const;

 private:
  std::error_code claim_share(FileAccess access, FileShare share) const;

  int fd_ = -1;
};

// Fault injection for tests that cut a run at each write: with `nth` > 0 the
// nth write_at from now on (counted over every FilePort of the process) and
// every later one fail with ENOSPC; 0 turns it off. writes_so_far() counts
// write_at calls since the last call to this.
void inject_write_fault(std::uint64_t nth);
std::uint64_t writes_so_far();

// Removes `path` unless another handle holds it open with a share mode
// (EBUSY then, and the file stays). A file the caller may not read is removed
// without that check.
std::error_code remove_unless_shared(const std::string& path);

}  // namespace brenvik::platform
