/*
 * Both sources fill the caller's buffer with exactly the bytes asked for, or return false with the
 * reason in error. The buffer version checks its bounds, while the file version relies on the
 * caller's check and notices only an early end.
 */
#include "bqtcheck/byte_source.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace brenvik::bqtcheck {

bool BufferSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out,
                        std::string& error) const {
  // Subtracting avoids a sum that could wrap: with 10 bytes, offset 8 and length 3, 3 > 2 is
  // refused.
  if (offset > bytes_.size() || length > bytes_.size() - offset) {
    error = "read beyond the end of the buffer";
    return false;
  }
  // An empty buffer may have a null pointer, which memcpy must not be given even for zero bytes.
  if (length > 0) std::memcpy(out, bytes_.data() + offset, length);
  return true;
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path, std::string& error) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is rejected just below.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // The text is built before the close, which may change errno.
    error = std::string("cannot stat: ") + std::strerror(errno);
    ::close(fd);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

FileSource::~FileSource() { ::close(fd_); }

bool FileSource::read(std::uint64_t offset, std::size_t length, std::uint8_t* out,
                      std::string& error) const {
  std::size_t done = 0;
  while (done < length) {
    // A read may return fewer bytes than asked, so each pass continues after those already stored.
    const ssize_t got = ::pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      error = std::string("read failed: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) {
      // The file shrank while being checked.
      error = "file ended early while reading";
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool read_bytes(const ByteSource& source, std::uint64_t offset, std::size_t length,
                std::vector<std::uint8_t>& out, std::string& error) {
  out.resize(length);
  return source.read(offset, length, out.data(), error);
}

}  // namespace brenvik::bqtcheck
