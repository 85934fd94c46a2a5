#pragma once
// The operating-system file behind a table file. Every transfer is a whole
// number of 64-byte units at a multiple of 64 (the cipher's unit, which is
// enciphered by its position); anything else is a bug in the
// layer above and raises before the file is touched. Write failures do not
// raise: the first one is kept as the sticky error, which turns every later
// change into a no-op until it is cleared, so a commit that went wrong half
// way writes nothing more and learns why when it flushes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "drivers/table/store/engine_status.h"
#include "drivers/table/store/unit_cipher.h"
#include "platform/file_port.h"

namespace brenvik::table {

// Reader slots for byte-range locks run 0 .. kLockSlotCount - 1.
inline constexpr std::uint32_t kLockSlotCount = 1023;

// Sees every change a PhysicalFile makes to the disk, in the order made, so a
// test can replay any prefix of a commit onto the bytes the files started
// with (a crash at that moment). It sees the bytes as they reach the disk
// (enciphered when the file has a cipher), only what did reach it, and the
// name the file was opened by. Calls come from the thread doing the I/O.
class IoObserver {
 public:
  virtual ~IoObserver() = default;
  virtual void on_write(const std::string& name, std::uint64_t offset, std::span<const std::byte> bytes) = 0;
  // Everything written to `name` before is on the disk.
  virtual void on_flush(const std::string& name) = 0;
  virtual void on_truncate(const std::string& name, std::uint64_t length) = 0;
};

class PhysicalFile {
 public:
  // Closed, no cipher; the lock slot comes from the current clock.
  PhysicalFile();
  ~PhysicalFile();
  PhysicalFile(const PhysicalFile&) = delete;
  PhysicalFile& operator=(const PhysicalFile&) = delete;

  // Opens `name` with an open-mode word (open_mode.h) and answers 0 or a
  // runtime error code: 45 for an empty or unusable name, 3 for a bad path, 5
  // for a refused one, else the system error number. With open_mode::kCreate
  // the file is created when missing (cut to 0 bytes with kCreateAlways) and
  // opened read-only only when the access bits are 0; without it the file must
  // exist, and write-only is opened read/write. The sharing bits are kept
  // against other openers (a conflict answers 5). Any file held before is
  // closed first; the sticky error is cleared.
  int open(const std::string& name, int mode);
  // Closes the handle and opens the stored name again with `mode` (the merged
  // mode, open_mode::merge); the cipher stays. Answers as open.
  int reopen(int mode);
  // Answers 0 or the system error number of close. Drops the cipher and name.
  int close();
  // Closes, then removes the file; answers 0, 5 while another opener holds
  // it, or the system error number.
  int remove();

  bool is_open() const noexcept { return port_.is_open(); }
  const std::string& name() const noexcept { return name_; }

  // Takes over enciphering; null removes it.
  void set_cipher(std::unique_ptr<UnitCipher> cipher) noexcept { cipher_ = std::move(cipher); }
  bool has_cipher() const noexcept { return cipher_ != nullptr; }

  // Reads up to buffer.size() bytes at `offset` and answers how many were
  // read (fewer only at the end of the file; 0 when closed). Only a complete
  // transfer is deciphered. Raises 2272 for a size or offset that is not a
  // multiple of 64, 2341 for an unreachable offset and 2277 when the read
  // fails.
  std::size_t read(std::uint64_t offset, std::span<std::byte> buffer);
  // As read; anything but the whole buffer raises 2172.
  void read_exact(std::uint64_t offset, std::span<std::byte> buffer);
  // Writes the buffer at `offset`: raises 2286 for a size or offset that is
  // not a multiple of 64; does nothing when closed or while the sticky error
  // is set. A failure sets the sticky error (the system error number, 5 for
  // a short write). The buffer is enciphered in place for the transfer and
  // holds the caller's bytes again on return.
  void write(std::uint64_t offset, std::span<std::byte> buffer);

  // Puts written data on the disk. Answers the sticky error without doing
  // anything while it is set; a failing flush becomes the sticky error (the
  // system reports a lost write only once, so it must not be forgotten).
  int flush();
  // Cuts (or extends) the file to `length`. Answers the sticky error without
  // doing anything while it is set, else 0 or the system error number.
  int truncate(std::uint64_t length);
  // The file's size; 0 when closed. Raises 2341 when the system cannot tell.
  std::uint64_t length() const;

  int sticky_error() const noexcept { return sticky_error_; }
  void clear_sticky_error() noexcept { sticky_error_ = 0; }

  std::uint32_t lock_slot() const noexcept { return lock_slot_; }
  // Taken modulo kLockSlotCount.
  void set_lock_slot(std::uint32_t slot) noexcept { lock_slot_ = slot % kLockSlotCount; }

  // Process-wide, for every PhysicalFile (a transaction writes files the
  // caller never sees, such as its control files); null stops observing. The
  // observer must outlive its installation.
  static void set_io_observer(IoObserver* observer) noexcept;

  // For the byte-range locks that coordinate openers.
  const platform::FilePort& port() const noexcept { return port_; }

 private:
  void decipher_units(std::uint64_t offset, std::span<std::byte> buffer);
  void encipher_units(std::uint64_t offset, std::span<std::byte> buffer);

  int sticky_error_ = 0;
  std::string name_;
  std::uint32_t lock_slot_ = 0;
  platform::FilePort port_;
  std::unique_ptr<UnitCipher> cipher_;
};

}  // namespace brenvik::table
