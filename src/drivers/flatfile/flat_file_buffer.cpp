/*
 * Carries reads and writes through a movable window: window_start_ plus window_offset_ is the
 * current position in buffered mode, system_position_ in direct mode. A buffered read takes its
 * bytes from map_window, which loads the buffer when needed; a buffered write copies into the
 * buffer and widens a dirty range that flush sends out. Steps that move the window elsewhere flush
 * first and stop if that fails. Where the contents are given up, forget_window keeps the position
 * and sets reload_, so the next map_window goes back to the file.
 */
#include "drivers/flatfile/flat_file_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "drivers/flatfile/flat_file_open_mode.h"
#include "platform/system_error_number.h"

namespace brenvik::flatfile {

namespace {

namespace sys = platform::system_error_number;

constexpr int kInvalidFilename = 45;

}  // namespace

FlatFileBuffer::~FlatFileBuffer() { destroy(); }

void FlatFileBuffer::reset() noexcept {
  // Runs first because it still needs the port and owns_buffer_ as they were. It also clears the
  // buffer pointer and the capacity, so they are not set again below.
  destroy();
  last_error_ = 0;
  open_mode_ = 0;
  system_position_ = 0;
  window_start_ = 0;
  window_fill_ = 0;
  window_offset_ = 0;
  dirty_begin_ = 0;
  dirty_end_ = 0;
  failed_flush_error_ = 0;
  dirty_ = false;
  buffered_ = false;
  reload_ = false;
}

// Stores the number and answers it too, so callers can record a result and test it against 0 in
// one expression.
int FlatFileBuffer::set_error(std::error_code error) noexcept {
  last_error_ = platform::to_system_error_number(error);
  return last_error_;
}

std::uint64_t FlatFileBuffer::position() const noexcept {
  return buffered_ ? window_start_ + window_offset_ : system_position_;
}

void FlatFileBuffer::forget_window() noexcept {
  // Folding the offset into the start keeps position() the same: start 1000 with offset 24 becomes
  // start 1024 with offset 0. Unwritten bytes are dropped, so whoever wants them must flush
  // before.
  window_start_ += window_offset_;
  window_offset_ = 0;
  window_fill_ = 0;
  dirty_ = false;
  reload_ = true;
}

void FlatFileBuffer::release_owned() noexcept {
  if (owns_buffer_) delete[] buffer_;
  owns_buffer_ = false;
}

int FlatFileBuffer::open(const std::string& name, int mode) {
  last_error_ = 0;
  open_mode_ = mode;
  // A window left from another file must never reach this one.
  system_position_ = 0;
  // Start and offset are cleared before forget_window adds one to the other; an old offset would
  // otherwise become the position in the new file.
  window_start_ = 0;
  window_offset_ = 0;
  forget_window();
  failed_flush_error_ = 0;
  if (!open_mode::usable_name(name)) {
    (void)port_.close();
    last_error_ = kInvalidFilename;
    return last_error_;
  }
  const std::error_code error = port_.open(name, open_mode::access_of(mode), platform::FileDisposition::kOpenExisting,
                                           open_mode::share_of(mode));
  last_error_ = open_mode::open_error_number(name, error);
  return last_error_;
}

int FlatFileBuffer::create(const std::string& name, int /*attributes*/) {
  last_error_ = 0;
  if (!open_mode::usable_name(name)) {
    last_error_ = kInvalidFilename;
    return last_error_;
  }
  // Deny none still claims access, so a file another opener denies to
  // writers is refused instead of emptied under it.
  platform::FilePort created;
  std::error_code error = created.open(name, platform::FileAccess::kReadWrite,
                                       platform::FileDisposition::kCreateAlways, platform::FileShare::kDenyNone);
  if (!error) error = created.close();
  last_error_ = open_mode::open_error_number(name, error);
  // ENOENT on create can only mean the folder is missing.
  if (last_error_ == sys::kFileNotFound) last_error_ = sys::kPathNotFound;
  return last_error_;
}

int FlatFileBuffer::close() noexcept {
  if (!port_.is_open()) return 0;
  const bool lost = dirty_;
  set_error(port_.close());
  if (lost) {
    // The close's own error takes precedence; the earlier flush error is answered only when the
    // close went well.
    if (last_error_ == 0) last_error_ = failed_flush_error_ != 0 ? failed_flush_error_ : sys::kAccessDenied;
    forget_window();
  }
  return last_error_;
}

void FlatFileBuffer::destroy() noexcept {
  (void)close();
  release_owned();
  buffer_ = nullptr;
  capacity_ = 0;
  window_fill_ = 0;
  buffered_ = false;
}

bool FlatFileBuffer::switch_mode(int mode) {
  if (mode == kDirectMode && buffered_) {
    // A failed flush leaves the mode buffered, so the position and the unwritten bytes stay usable
    // for another try.
    if (flush() != 0) return false;
    system_position_ = window_start_ + window_offset_;
    buffered_ = false;
  } else if (mode == kBufferedMode && !buffered_) {
    // Direct transfers went past the window, so it holds nothing trusted.
    window_start_ = system_position_;
    window_offset_ = 0;
    forget_window();
    buffered_ = true;
  }
  return true;
}

bool FlatFileBuffer::flush_before_shrink(std::uint32_t size) {
  // Compares with the capacity, not the fill: after the flush the window is empty, so no valid
  // byte can lie beyond the new end.
  return size >= capacity_ || flush() == 0;
}

void FlatFileBuffer::install(std::byte* memory, std::uint32_t size, bool owned) noexcept {
  // The copy comes before the old buffer is freed, and memmove allows the caller's memory to
  // overlap it.
  if (buffer_ != nullptr && buffer_ != memory) {
    std::memmove(memory, buffer_, std::min(size, capacity_));
    release_owned();
  }
  buffer_ = memory;
  capacity_ = size;
  owns_buffer_ = owned;
}

std::byte* FlatFileBuffer::set_buffer(int mode, std::byte* memory, std::uint32_t size) {
  last_error_ = 0;
  if (!switch_mode(mode)) return buffer_;
  if (memory != nullptr) {
    if (size == 0) return buffer_;
    if (!flush_before_shrink(size)) return buffer_;
    install(memory, size, false);
  } else if (size == 0) {
    // The mode argument may have left the object buffered. Switching here flushes, and a failure
    // returns with the buffer still in place.
    if (!switch_mode(kDirectMode)) return buffer_;
    release_owned();
    buffer_ = nullptr;
    capacity_ = 0;
    forget_window();
  } else if (size != capacity_) {
    // Memory is obtained before the flush, so running out of it leaves the window and its
    // unwritten bytes untouched.
    std::byte* fresh = new (std::nothrow) std::byte[size]();
    if (fresh == nullptr) {
      last_error_ = sys::kNotEnoughMemory;
      return buffer_;
    }
    if (!flush_before_shrink(size)) {
      delete[] fresh;
      return buffer_;
    }
    install(fresh, size, true);
  }
  window_fill_ = std::min(window_fill_, capacity_);
  return buffer_;
}

std::optional<std::span<const std::byte>> FlatFileBuffer::map_window(std::uint64_t offset, std::uint32_t count) {
  last_error_ = 0;
  // With start 1000 and fill 200, 50 bytes at 1150 are served from the window; at 1151 they would
  // end at 1201, so the window is reloaded. reload_ is tested as well because a write after
  // forget_window raises the fill without loading anything.
  if (buffered_ && !reload_ && offset >= window_start_ &&
      offset + count <= window_start_ + window_fill_) {
    window_offset_ = static_cast<std::uint32_t>(offset - window_start_);
    return std::span<const std::byte>(buffer_ + window_offset_, window_fill_ - window_offset_);
  }
  if (buffered_ && flush() != 0) return std::nullopt;
  if (buffer_ == nullptr || count > capacity_) return std::nullopt;
  system_position_ = offset;
  // Asks for the whole capacity rather than count, so that later buffered requests can be served
  // without another read.
  const platform::IoResult result = port_.read_at(offset, std::span<std::byte>(buffer_, capacity_));
  if (result.error) {
    set_error(result.error);
    // The read may have overwritten part of the buffer.
    forget_window();
    return std::nullopt;
  }
  window_fill_ = static_cast<std::uint32_t>(result.bytes);
  system_position_ = offset + window_fill_;
  reload_ = false;
  // The start moves only after the read succeeded; until then start and offset still give the old
  // position.
  window_start_ = offset;
  window_offset_ = 0;
  // The fill does not count the mark: 100 bytes read into a capacity of 512 put it at index 100. A
  // full window has no room for it.
  if (window_fill_ < capacity_) buffer_[window_fill_] = kEndOfFileMark;
  return std::span<const std::byte>(buffer_, window_fill_);
}

std::int64_t FlatFileBuffer::read(std::span<std::byte> destination) {
  if (!buffered_) {
    last_error_ = 0;
    const platform::IoResult result = port_.read_at(system_position_, destination);
    if (result.error) {
      set_error(result.error);
      return -1;
    }
    system_position_ += result.bytes;
    return static_cast<std::int64_t>(result.bytes);
  }
  const std::uint32_t count =
      static_cast<std::uint32_t>(std::min<std::size_t>(destination.size(), UINT32_MAX));
  if (count < destination.size()) {  // larger than any window
    last_error_ = 0;
    return -1;
  }
  const auto window = map_window(window_start_ + window_offset_, count);
  if (!window) return -1;
  const std::size_t n = std::min<std::size_t>(count, window->size());
  if (n > 0) std::memcpy(destination.data(), window->data(), n);
  // map_window has set window_offset_ to where the span begins, whether it reused or reloaded the
  // window, so adding n is right in both cases.
  window_offset_ += static_cast<std::uint32_t>(n);
  return static_cast<std::int64_t>(n);
}

std::int64_t FlatFileBuffer::write(std::span<const std::byte> source) {
  last_error_ = 0;
  if (!buffered_) {
    const platform::IoResult result = port_.write_at(system_position_, source);
    if (result.error) {
      set_error(result.error);
      return -1;
    }
    system_position_ += result.bytes;
    return static_cast<std::int64_t>(result.bytes);
  }
  if (source.empty()) return 0;
  if (buffer_ == nullptr || source.size() > capacity_) {
    last_error_ = sys::kInvalidParameter;
    return -1;
  }
  const auto count = static_cast<std::uint32_t>(source.size());
  // The size check above keeps the subtraction from wrapping. With capacity 512 and offset 500, 20
  // bytes do not fit (500 > 492), so the window restarts 500 bytes further on.
  if (window_offset_ > capacity_ - count) {
    if (flush() != 0) return -1;
    window_start_ += window_offset_;
    window_offset_ = 0;
  }
  std::memcpy(buffer_ + window_offset_, source.data(), count);
  const std::uint32_t end = window_offset_ + count;
  // While nothing is dirty the old range is stale and is replaced; otherwise it widens: 10 to 14
  // followed by 12 to 20 becomes 10 to 20.
  dirty_begin_ = dirty_ ? std::min(dirty_begin_, window_offset_) : window_offset_;
  dirty_end_ = dirty_ ? std::max(dirty_end_, end) : end;
  dirty_ = true;
  window_offset_ = end;
  window_fill_ = std::max(window_fill_, window_offset_);
  return count;
}

int FlatFileBuffer::seek(std::uint64_t offset) {
  last_error_ = 0;
  if (!buffered_) {
    system_position_ = offset;
    return 0;
  }
  // With start 1000 and fill 200, a target of 1200 becomes offset 200, where a write can append;
  // 1201 starts a new window.
  if (offset >= window_start_ && offset <= window_start_ + window_fill_) {
    window_offset_ = static_cast<std::uint32_t>(offset - window_start_);
    return 0;
  }
  if (flush() != 0) return last_error_;
  window_start_ = offset;
  window_offset_ = 0;
  window_fill_ = 0;
  reload_ = true;
  return 0;
}

int FlatFileBuffer::flush() {
  last_error_ = 0;
  if (dirty_) {
    const std::span<const std::byte> bytes(buffer_ + dirty_begin_, dirty_end_ - dirty_begin_);
    const platform::IoResult result = port_.write_at(window_start_ + dirty_begin_, bytes);
    if (result.error) {
      set_error(result.error);
    } else if (result.bytes < bytes.size()) {
      last_error_ = sys::kAccessDenied;
    }
    // dirty_ and its range stay set, so the next flush sends the whole range again, including what
    // a short write already delivered.
    if (last_error_ != 0) {
      failed_flush_error_ = last_error_;
      return last_error_;
    }
    dirty_ = false;
  }
  failed_flush_error_ = 0;
  // Emptied even when nothing was written: bytes the window only read must
  // not count as valid for a write that continues at the position.
  window_fill_ = 0;
  return 0;
}

int FlatFileBuffer::commit() {
  last_error_ = 0;
  return set_error(port_.sync_data());
}

int FlatFileBuffer::truncate_at(std::uint64_t offset) {
  last_error_ = 0;
  // With start 1000, dirty bytes 10 to 50 and a cut at 1030, 20 bytes go out at 1010. dirty_ stays
  // set until the cut has succeeded, so a failure loses nothing.
  if (buffered_ && dirty_ && window_start_ + dirty_begin_ < offset) {
    // Bytes the caller wrote before the cut are part of what stays.
    const std::uint64_t keep_end = std::min<std::uint64_t>(window_start_ + dirty_end_, offset);
    const std::span<const std::byte> bytes(buffer_ + dirty_begin_,
                                           static_cast<std::size_t>(keep_end - window_start_ - dirty_begin_));
    const platform::IoResult result = port_.write_at(window_start_ + dirty_begin_, bytes);
    if (result.error) return set_error(result.error);
    if (result.bytes < bytes.size()) {
      last_error_ = sys::kAccessDenied;
      return last_error_;
    }
  }
  if (set_error(port_.truncate(offset)) != 0) return last_error_;
  system_position_ = offset;
  window_fill_ = 0;
  if (buffered_) {
    window_start_ = offset;
    window_offset_ = 0;
    forget_window();
    failed_flush_error_ = 0;
  } else {
    window_start_ = 0;
  }
  return 0;
}

std::int64_t FlatFileBuffer::length() {
  last_error_ = 0;
  // An empty open file answers 0 as well, so 0 does not tell whether a handle is held.
  if (!port_.is_open()) return 0;
  std::uint64_t bytes = 0;
  if (set_error(port_.size(bytes)) != 0) return -1;
  return static_cast<std::int64_t>(bytes);
}

int FlatFileBuffer::lock_range(std::uint64_t offset, std::uint64_t length, platform::LockWait wait) {
  // The window is neither flushed nor reloaded here, so bytes loaded earlier may be older than the
  // lock.
  return set_error(port_.lock(offset, length, platform::LockMode::kExclusive, wait));
}

int FlatFileBuffer::unlock_range(std::uint64_t offset, std::uint64_t length) {
  return set_error(port_.unlock(offset, length));
}

}  // namespace brenvik::flatfile
