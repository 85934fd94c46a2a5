/*
 * Reads files whole and replaces them by way of a temporary file and a rename, on POSIX calls. A
 * replacement resolves a link, creates the temporary beside the target, sets its mode, writes,
 * syncs, closes and renames in that order. The first error is kept and skips the later steps,
 * except the close. The only state shared between calls is the atomic counter that keeps temporary
 * names apart.
 */
#include "platform/whole_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>

namespace brenvik::platform {
namespace {

// Call it straight after the failing call, since a later library call may overwrite errno.
std::error_code last_error() { return {errno, std::generic_category()}; }

// Owns one descriptor and closes it on whichever path the function returns. Two copies would close
// the same number twice, so copying is deleted.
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
    // Cleared first so that the destructor does not close the number again; by then it may belong
    // to a file another thread has opened.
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
    // write may take less than it was offered: with 10 bytes offered and 4 taken, the next round
    // offers the remaining 6.
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".".
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a write should replace: the target of a symbolic link, else the
// path itself.
std::string write_target(const std::string& path) {
  // lstat looks at the link itself. A rename over a link would replace the link and not the file
  // behind it, so the link is resolved first.
  struct stat st{};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return path;
  return resolved;
}

// Best effort: the rename has happened, so the new content is the file's
// whatever this answers; it only makes the rename itself survive a crash.
void sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  Fd guard(fd);
  ::fsync(fd);
}

std::atomic<unsigned> temp_counter{0};

}  // namespace

WholeFile read_whole_file(const std::string& path) {
  WholeFile result;
  // Without O_NONBLOCK, opening a FIFO that has no writer would wait here, before the type check
  // below is reached.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) result.error = last_error();
    return result;
  }
  Fd guard(fd);
  struct stat st{};
  // Asks the open descriptor, not the path, so the type checked is that of the file about to be
  // read.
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
  // Set only once the end is reached, so a read that fails part way gives an error and no partial
  // content. An empty file gives an empty string, not nullopt.
  result.content = std::move(content);
  return result;
}

std::error_code replace_file_atomically(const std::string& path, std::string_view content) {
  if (path.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
  const std::string target = write_target(path);

  struct stat existing{};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    return std::make_error_code(S_ISDIR(existing.st_mode) ? std::errc::is_a_directory
                                                          : std::errc::invalid_argument);
  }

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The process id separates processes and the counter separates calls within one. O_EXCL
    // refuses a name that is already taken, and the next attempt uses the next count.
    temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(temp_counter++);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return last_error();
  }
  if (fd < 0) return std::make_error_code(std::errc::file_exists);

  Fd file(fd);
  std::error_code error;
  // The umask may have cut the mode given to open, so an existing file's bits are set explicitly.
  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) error = last_error();
  if (!error) error = write_all(fd, content);
  // Synced before the rename; otherwise a crash could leave the final name on content that never
  // reached the disk.
  if (!error && ::fsync(fd) != 0) error = last_error();
  // The close runs even after an earlier error, but its own error counts only when nothing failed
  // before it.
  if (const std::error_code closed = file.close(); !error) error = closed;
  if (!error && ::rename(temp.c_str(), target.c_str()) != 0) error = last_error();
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  sync_directory(directory_of(target));
  return {};
}

}  // namespace brenvik::platform
