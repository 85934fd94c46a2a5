/*
 * Reads a file into memory in one go, and replaces one through a pending file that takes the path
 * only at commit. Both functions report failures as errno-based error codes and refuse anything
 * but a regular file. In a replacement the checks come first, then create, write and commit, and
 * each failure returns before the next step.
 */
#include "platform/whole_file.h"

#include "platform/pending_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


namespace brenvik::platform {
namespace {

// Call it right after the failed call: a later system call, such as the close in a destructor, may
// change errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now, reporting the error a deferred write may surface at close.
  std::error_code close() {
    const int fd = fd_;
    // Cleared before closing, so the destructor cannot close the same number again after another
    // open has been given it.
    fd_ = -1;
    return ::close(fd) == 0 ? std::error_code{} : last_error();
  }

 private:
  int fd_;
};

std::error_code write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return last_error();
    }
    // write may take only part: of 10000 bytes with 4096 taken, the loop goes on with the
    // remaining 5904.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

WholeFile read_whole_file(const std::string& path) {
  WholeFile result;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once; the type is then checked
  // on the descriptor itself, so the file tested is the file read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) result.error = last_error();
    return result;
  }
  Fd guard(fd);
  struct stat st{};
  if (::fstat(fd, &st) != 0) {
    result.error = last_error();
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.error = std::make_error_code(S_ISDIR(st.st_mode) ? std::errc::is_a_directory
                                                            : std::errc::invalid_argument);
    return result;
  }
  std::string content;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.error = last_error();
      return result;
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
  }
  // Set only once the end was reached, so a read error never hands out half a file. An empty file
  // gives an empty string, not nullopt.
  result.content = std::move(content);
  return result;
}

std::error_code replace_file_atomically(const std::string& path, std::string_view content) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  struct stat existing{};
  // lstat looks at the name itself; stat would follow a link and hide it from the test below.
  const bool exists = ::lstat(path.c_str(), &existing) == 0;
  // A link planted under the name would send the content elsewhere.
  if (exists && S_ISLNK(existing.st_mode)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
  if (exists && !S_ISREG(existing.st_mode)) {
    return std::make_error_code(S_ISDIR(existing.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::invalid_argument);
  }
  // An existing 0644 file is created anew as 0640. Until commit succeeds, the old content stays
  // under the path.
  PendingFile file;
  // Others never gain access; an existing file keeps its owner's and group's bits.
  if (const std::error_code e = file.create(path, exists ? (existing.st_mode & 0770) : kPrivateFileMode)) return e;
  if (const std::error_code e = write_all(file.descriptor(), content)) return e;
  return file.commit(content.size());
}

}  // namespace brenvik::platform
