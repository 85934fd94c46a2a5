/*
 * Reads and writes a table file at given offsets in whole cipher units, turning failures into the
 * engine's faults or the runtime's error numbers. Reads raise a fault at once, while a failed
 * write is remembered in sticky_error_, which stops later writes and is answered by flush until
 * the next open. With a cipher set, write enciphers the caller's buffer in place and deciphers it
 * again afterwards, and read deciphers what it got. An observer shared by all files is told of
 * writes, flushes and truncations.
 */
#include "drivers/table/store/physical_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/open_mode.h"
#include "platform/clock.h"
#include "platform/system_error_number.h"

namespace brenvik::table {
namespace {

namespace sys = platform::system_error_number;

// A missing file answers "file not found" only when its directory exists;
// otherwise the path is what is missing.
bool directory_exists(const std::string& name) {
  // A bare name has no directory part and counts as being in an existing directory. For a name
  // like /a.db the slash is at 0, so the root itself is checked instead of an empty string.
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return true;
  struct stat st{};
  return ::stat(slash == 0 ? "/" : name.substr(0, slash).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Open failures as the runtime answers them: a sharing conflict is "access
// denied", a bad path "path not found" and an unusable name "invalid filename".
int open_answer(const std::string& name, std::error_code error) {
  int number = platform::to_system_error_number(error);
  // This comes before the switch, which lets the path answer pass through unchanged.
  if (number == sys::kFileNotFound && !directory_exists(name)) number = sys::kPathNotFound;
  switch (number) {
    case sys::kSharingViolation: return 5;
    case sys::kBadPathname: return 3;
    case sys::kInvalidName: return 45;
    default: return number;
  }
}

// Units are enciphered by position, so a transfer must cover whole units.
// Sharing 0 is what the runtime treats as deny none.
platform::FileShare share_of(int mode) {
  switch (mode & open_mode::kSharingMask) {
    case 0:
    case open_mode::kDenyNone: return platform::FileShare::kDenyNone;
    case open_mode::kDenyWrite: return platform::FileShare::kDenyWrite;
    case open_mode::kDenyRead: return platform::FileShare::kDenyRead;
    default: return platform::FileShare::kDenyAll;
  }
}

// Null while nobody observes. Each use loads the pointer once into a local, so a change from
// another thread cannot turn it null between the check and the call.
std::atomic<IoObserver*> io_observer{nullptr};

// A size of zero passes at an aligned offset.
bool whole_units(std::uint64_t offset, std::size_t size) {
  return offset % kCipherUnit == 0 && size % kCipherUnit == 0;
}

// Needs a full unit left from `at`; the loops guarantee this because read and write refuse partial
// units beforehand.
std::span<std::byte, kCipherUnit> unit_at(std::span<std::byte> buffer, std::size_t at) {
  return buffer.subspan(at).first<kCipherUnit>();
}

}  // namespace

// The remainder keeps the slot below kLockSlotCount, and the clock makes files opened at different
// moments likely to differ.
PhysicalFile::PhysicalFile()
    : lock_slot_(static_cast<std::uint32_t>(static_cast<std::uint64_t>(platform::current_clock().milliseconds()) %
                                            kLockSlotCount)) {}

PhysicalFile::~PhysicalFile() = default;

void PhysicalFile::set_io_observer(IoObserver* observer) noexcept { io_observer.store(observer); }

int PhysicalFile::open(const std::string& name, int mode) {
  (void)port_.close();
  // Errors of the file opened before do not carry over to this one.
  sticky_error_ = 0;
  name_ = name;
  if (name.empty()) return 45;
  const bool create = (mode & open_mode::kCreate) != 0;
  const int access_bits = mode & open_mode::kAccessMask;
  // Any access bits other than read-only ask for reading and writing.
  const auto access = access_bits == open_mode::kReadOnly ? platform::FileAccess::kRead
                                                          : platform::FileAccess::kReadWrite;
  platform::FileDisposition disposition = platform::FileDisposition::kOpenExisting;
  if (create) {
    // kCreateAlways counts just together with kCreate; on its own it leaves the disposition at
    // opening an existing file.
    disposition = (mode & open_mode::kCreateAlways) != 0 ? platform::FileDisposition::kCreateAlways
                                                         : platform::FileDisposition::kOpenAlways;
  }
  // Table files are shared by the office through the folder's group.
  return open_answer(name, port_.open(name, access, disposition, share_of(mode), platform::kSharedTableMode));
}

// Dropping both creation bits means that reopening neither creates a missing file nor empties an
// existing one. After close the name is gone, and this answers 45.
int PhysicalFile::reopen(int mode) {
  const std::string name = name_;
  return open(name, mode & ~(open_mode::kCreate | open_mode::kCreateAlways));
}

int PhysicalFile::close() {
  const int answer = platform::to_system_error_number(port_.close());
  // The cipher is dropped here but not in open, so it stays set across a reopen.
  cipher_.reset();
  name_.clear();
  return answer;
}

int PhysicalFile::remove() {
  // Copied first, because close clears name_.
  const std::string name = name_;
  (void)close();
  if (name.empty()) return sys::kFileNotFound;
  const int number = platform::to_system_error_number(platform::remove_unless_shared(name));
  // A file in use elsewhere answers "access denied", as it does in open_answer.
  return number == sys::kSharingViolation ? sys::kAccessDenied : number;
}

void PhysicalFile::decipher_units(std::uint64_t offset, std::span<std::byte> buffer) {
  if (!cipher_) return;
  // A unit of zeros on the disk was never written (a hole, or a first
  // commit cut before its header): it reads as zeros, as in a plain file.
  const auto unwritten = [](std::span<const std::byte> unit) {
    return std::all_of(unit.begin(), unit.end(), [](std::byte b) { return b == std::byte{0}; });
  };
  for (std::size_t at = 0; at < buffer.size(); at += kCipherUnit) {
    const std::span<std::byte, kCipherUnit> unit = unit_at(buffer, at);
    // The position passed is the unit's offset in the file, not in the buffer, so a unit deciphers
    // the same whichever transfer it is part of.
    if (!unwritten(unit)) cipher_->decipher(offset + at, unit);
  }
}

void PhysicalFile::encipher_units(std::uint64_t offset, std::span<std::byte> buffer) {
  if (!cipher_) return;
  for (std::size_t at = 0; at < buffer.size(); at += kCipherUnit) cipher_->encipher(offset + at, unit_at(buffer, at));
}

std::size_t PhysicalFile::read(std::uint64_t offset, std::span<std::byte> buffer) {
  if (!whole_units(offset, buffer.size())) {
    raise_engine_fault(status::kUnalignedRead, std::to_string(buffer.size()) + " bytes at " + std::to_string(offset));
  }
  if (!port_.is_open()) return 0;
  // Subtracting from the limit avoids the overflow that offset + size could run into.
  if (offset > platform::kMaxFileOffset - buffer.size()) {
    raise_engine_fault(status::kSeekFailed, "offset " + std::to_string(offset));
  }
  const platform::IoResult result = port_.read_at(offset, buffer);
  if (result.error) {
    raise_engine_fault(status::kReadFailed, name_ + ": " + result.error.message());
  }
  // A short read is left undeciphered, since its end may fall inside a unit; the caller sees it by
  // the count, and read_exact makes it a fault.
  if (result.bytes == buffer.size()) decipher_units(offset, buffer);
  return result.bytes;
}

// For callers that cannot use part of the data; a file that is not open gives 0 bytes and so
// raises too, unless the buffer is empty.
void PhysicalFile::read_exact(std::uint64_t offset, std::span<std::byte> buffer) {
  const std::size_t got = read(offset, buffer);
  if (got != buffer.size()) {
    raise_engine_fault(status::kShortRead, std::to_string(got) + " of " + std::to_string(buffer.size()) +
                                               " bytes at " + std::to_string(offset));
  }
}

// Answers nothing: callers learn of a failure from flush or truncate. The buffer is changed during
// the call, so nobody else may read it meanwhile.
void PhysicalFile::write(std::uint64_t offset, std::span<std::byte> buffer) {
  if (!whole_units(offset, buffer.size())) {
    raise_engine_fault(status::kUnalignedWrite, std::to_string(buffer.size()) + " bytes at " + std::to_string(offset));
  }
  // After a first failure later writes are dropped, so the error kept is the first one.
  if (!port_.is_open() || sticky_error_ != 0) return;
  encipher_units(offset, buffer);
  const platform::IoResult result = port_.write_at(offset, buffer);
  if (IoObserver* observer = io_observer.load(); observer != nullptr && result.bytes != 0) {
    // Runs before the buffer is deciphered, so the observer sees the bytes as they went to the
    // disk, and just as many as were written.
    observer->on_write(name_, offset, std::span<const std::byte>(buffer.data(), result.bytes));
  }
  if (result.error) {
    sticky_error_ = platform::to_system_error_number(result.error);
  } else if (result.bytes != buffer.size()) {
    // A write that stopped short without an error still has to count as failed.
    sticky_error_ = sys::kAccessDenied;
  }
  // Gives the caller its plain bytes back, after a failed write too.
  decipher_units(offset, buffer);
}

int PhysicalFile::flush() {
  // An earlier write error is answered without syncing, so a caller cannot take a flush after lost
  // data for a success.
  if (sticky_error_ != 0) return sticky_error_;
  if (!port_.is_open()) return 0;
  sticky_error_ = platform::to_system_error_number(port_.sync_data());
  if (IoObserver* observer = io_observer.load(); observer != nullptr && sticky_error_ == 0) observer->on_flush(name_);
  return sticky_error_;
}

int PhysicalFile::truncate(std::uint64_t length) {
  if (sticky_error_ != 0) return sticky_error_;
  if (!port_.is_open()) return 0;
  // A failure here is answered but not remembered, unlike one in write or flush.
  const int answer = platform::to_system_error_number(port_.truncate(length));
  if (IoObserver* observer = io_observer.load(); observer != nullptr && answer == 0) observer->on_truncate(name_, length);
  return answer;
}

std::uint64_t PhysicalFile::length() const {
  // A file that is not open has length 0, in line with read, which gives no bytes then.
  if (!port_.is_open()) return 0;
  std::uint64_t bytes = 0;
  if (const std::error_code error = port_.size(bytes)) {
    raise_engine_fault(status::kSeekFailed, name_ + ": " + error.message());
  }
  return bytes;
}

}  // namespace brenvik::table
