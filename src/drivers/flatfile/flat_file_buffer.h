#pragma once
// One open flat file and one window onto it: the text and binary drivers do
// all their file input and output through this object.
//
// Buffered mode serves read, write and seek from the window; written bytes
// stay there until flush. Direct mode goes to the file at the emulated system
// position every time, and the window is only used by map_window, which then
// rereads the file on every call (so other writers are seen at once).
//
// Offsets are 0-based file offsets. Every operation leaves the Windows-style
// system error number of its last system call in last_error() (0 = success);
// nothing here throws. One object serves one driver control block; it has no
// lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file_port.h"

namespace brenvik::flatfile {

// Stored after the last valid byte of a window that a load left short of its
// capacity (the old end-of-file mark).
inline constexpr std::byte kEndOfFileMark{26};

// set_buffer's mode argument; any other value leaves the mode as it is.
inline constexpr int kBufferedMode = 0;
inline constexpr int kDirectMode = 1;

class FlatFileBuffer {
 public:
  FlatFileBuffer() noexcept = default;
  // destroy(): the window is not written.
  ~FlatFileBuffer();
  FlatFileBuffer(const FlatFileBuffer&) = delete;
  FlatFileBuffer& operator=(const FlatFileBuffer&) = delete;

  // destroy(), then every field and flag back to 0.
  void reset() noexcept;

  // Opens an existing file with an open-mode word (flat_file_open_mode.h),
  // closing any file held first. Answers last_error(): 45 for an unusable
  // name, 3 for a bad path, 5 for a sharing conflict, else the system's
  // number. The window starts empty at offset 0.
  int open(const std::string& name, int mode);
  // Creates `name` (an existing file is emptied, unless another opener's
  // share mode forbids it: 5) through a handle of its own that is closed at
  // once; this object's handle is not touched. `attributes` is not used:
  // every file is a normal file. Answers last_error().
  int create(const std::string& name, int attributes);
  // Closes the handle without flushing (the drivers flush first). Answers
  // the close's result; when the window still held unwritten bytes they are
  // dropped and, even if the close itself went well, the answer is the error
  // of the flush that failed (5 when none was tried), so the loss is never
  // silent. With no handle open: 0, nothing changes.
  int close() noexcept;
  // close(), then frees an owned buffer; no buffer remains.
  void destroy() noexcept;

  // kBufferedMode or kDirectMode switches the mode (leaving buffered mode
  // flushes first; entering it starts an empty window at the system
  // position). Then:
  //   memory given, size 0: the buffer stays;
  //   memory given, size > 0: `memory` (the caller's, never freed here)
  //     becomes the buffer, keeping min(size, capacity) bytes of the old one;
  //   no memory, size 0: buffer released, direct mode;
  //   no memory, size == capacity: the buffer stays;
  //   no memory, other size: an owned buffer of `size` bytes replaces it.
  // Any shrink or release flushes first. When that flush fails (or memory
  // cannot be had: 8) nothing changes and last_error() says why; compare
  // the answer with the buffer you meant to install. Answers the buffer.
  std::byte* set_buffer(int mode, std::byte* memory, std::uint32_t size);

  // The valid bytes of the window from `offset` on: at least `count` of them
  // unless the file ends first (at the exact end the span is empty). Served
  // without a system call when a clean buffered window holds the range;
  // otherwise (after a flush in buffered mode) the window is reloaded with
  // up to capacity bytes from `offset`. None when the flush or the read
  // fails, and, with last_error() 0, when there is no buffer or `count`
  // exceeds the capacity. A caller must stay within the span: bytes past it
  // are not the file's. After a load that left the window short, the byte
  // just past the span is kEndOfFileMark. A load in direct mode leaves the
  // system position after the bytes it loaded.
  std::optional<std::span<const std::byte>> map_window(std::uint64_t offset, std::uint32_t count);

  // Reads up to destination.size() bytes at the current position and
  // answers how many (fewer at the end of the file), or -1 on failure.
  // Buffered, a read larger than the capacity fails with last_error() 0.
  std::int64_t read(std::span<std::byte> destination);
  // Writes at the current position and answers source.size(), or -1. Direct,
  // a short write answers the bytes that went. Buffered, a write that does
  // not fit into the rest of the window flushes it and starts a new window
  // at the current position; one larger than the capacity is refused (87).
  std::int64_t write(std::span<const std::byte> source);
  // Buffered, a target inside the window (its end included) moves within it;
  // any other flushes and marks the window for reloading without reading.
  int seek(std::uint64_t offset);
  // Writes the bytes written into the window since the last flush (only
  // those) at their offsets. A failure answers the system's number (5 for a
  // short write) and keeps the window and its unwritten bytes for another
  // try. On success the window is empty and the position is unchanged.
  int flush();
  // The system's cached data of the file goes to the disk. The window is
  // not flushed.
  int commit();
  // Cuts the file at `offset`. Unwritten window bytes before the cut are
  // written first; those at or past it are dropped. The position becomes
  // `offset` and a buffered window is reloaded on next use.
  int truncate_at(std::uint64_t offset);
  // The length on disk (unwritten window bytes not counted); 0 with no
  // handle, -1 when the system cannot tell.
  std::int64_t length();
  // An exclusive byte-range lock (kTry: a conflict answers 33 at once).
  int lock_range(std::uint64_t offset, std::uint64_t length,
                 platform::LockWait wait = platform::LockWait::kTry);
  int unlock_range(std::uint64_t offset, std::uint64_t length);

  int last_error() const noexcept { return last_error_; }
  int open_mode() const noexcept { return open_mode_; }
  bool is_open() const noexcept { return port_.is_open(); }
  bool buffered() const noexcept { return buffered_; }
  bool dirty() const noexcept { return dirty_; }
  bool owns_buffer() const noexcept { return owns_buffer_; }
  // The window does not hold the file's bytes at window_start().
  bool reload_pending() const noexcept { return reload_; }
  std::uint64_t window_start() const noexcept { return window_start_; }
  std::uint32_t window_fill() const noexcept { return window_fill_; }
  std::uint32_t window_offset() const noexcept { return window_offset_; }
  std::uint32_t capacity() const noexcept { return capacity_; }
  const std::byte* buffer() const noexcept { return buffer_; }
  // Where the next read or write goes: the window position when buffered,
  // the system position when direct.
  std::uint64_t position() const noexcept;

 private:
  // The window no longer holds file bytes; the position is kept.
  void forget_window() noexcept;
  void release_owned() noexcept;
  int set_error(std::error_code error) noexcept;
  // Direct mode is entered or left; false when a needed flush failed.
  bool switch_mode(int mode);
  // Flushes when the window will get smaller than it is now.
  bool flush_before_shrink(std::uint32_t size);
  void install(std::byte* memory, std::uint32_t size, bool owned) noexcept;

  platform::FilePort port_;
  int last_error_ = 0;
  int open_mode_ = 0;
  // Direct mode's file position (the port transfers at explicit offsets).
  std::uint64_t system_position_ = 0;
  std::uint64_t window_start_ = 0;
  std::uint32_t window_fill_ = 0;
  std::uint32_t window_offset_ = 0;
  std::uint32_t capacity_ = 0;
  std::byte* buffer_ = nullptr;
  // Window bytes [dirty_begin_, dirty_end_) await writing; flush writes
  // nothing else, so bytes the window merely read are never written back.
  std::uint32_t dirty_begin_ = 0;
  std::uint32_t dirty_end_ = 0;
  // The error of the last flush that failed, for close to report.
  int failed_flush_error_ = 0;
  bool dirty_ = false;
  bool buffered_ = false;
  bool owns_buffer_ = false;
  bool reload_ = false;
};

}  // namespace brenvik::flatfile
