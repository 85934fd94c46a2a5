/*
 * Writes a file under a hidden temporary name beside its target and moves it into place once it is
 * complete. PendingFile::create opens the temporary file and remembers it through created_files.h;
 * commit and commit_as both go through finish, which flushes, checks and renames it. fd_ marks the
 * state: while it is non-negative a temporary file is pending, and once it is back at -1 the
 * destructor has nothing left to do. The temporary name carries host and process id, which
 * remove_abandoned_files parses back to find leftovers of dead processes.
 */
#include "platform/pending_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>

#include "platform/created_files.h"

namespace brenvik::platform {
namespace {

constexpr const char* kSuffix = ".part";

std::error_code last_error() { return {errno, std::generic_category()}; }

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Undoes folder_of without a doubled slash or a "./" prefix: "a.pdf" has folder "." and comes back
// as "a.pdf", "/a.pdf" has "/" and comes back as "/a.pdf".
std::string in_folder(const std::string& folder, const std::string& name) {
  return folder == "." ? name : (folder == "/" ? "/" + name : folder + "/" + name);
}

std::string host_name() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "host";
  std::string h(host);
  // '~' separates the parts of a temporary name and '/' would end a folder, so neither may appear
  // in the host part.
  for (char& c : h)
    if (c == '~' || c == '/') c = '_';
  return h;
}

// Shared by the whole process, so two pending files for the same target get different names.
std::atomic<unsigned> g_counter{0};

// The name's parts: ".<final name>~<host>~<pid>~<n>.part".
struct PendingName {
  std::string host;
  long pid = 0;
};

// Splits from the right, because the final name may itself contain '~': ".a~b.pdf~pc1~4321~0.part"
// gives host "pc1" and pid 4321. At most nine digits keep the pid within a 32-bit int.
std::optional<PendingName> parse(const std::string& name) {
  const std::size_t suffix = std::string(kSuffix).size();
  if (name.size() < suffix + 2 || name.front() != '.' || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
    return std::nullopt;
  const std::string body = name.substr(0, name.size() - suffix);
  const std::size_t count_at = body.rfind('~');
  if (count_at == std::string::npos) return std::nullopt;
  const std::size_t pid_at = body.rfind('~', count_at - 1);
  if (pid_at == std::string::npos || pid_at == 0) return std::nullopt;
  const std::size_t host_at = body.rfind('~', pid_at - 1);
  if (host_at == std::string::npos || host_at == 0) return std::nullopt;
  const std::string pid_text = body.substr(pid_at + 1, count_at - pid_at - 1);
  const std::string count_text = body.substr(count_at + 1);
  if (pid_text.empty() || count_text.empty() || pid_text.find_first_not_of("0123456789") != std::string::npos ||
      count_text.find_first_not_of("0123456789") != std::string::npos || pid_text.size() > 9)
    return std::nullopt;
  return PendingName{body.substr(host_at + 1, pid_at - host_at - 1), std::atol(pid_text.c_str())};
}

void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

std::error_code PendingFile::create(const std::string& final_path, unsigned mode) {
  abandon();
  if (final_path.empty() || name_of(final_path).empty())
    return std::make_error_code(std::errc::no_such_file_or_directory);
  const std::string folder = folder_of(final_path);
  const std::string prefix = "." + name_of(final_path) + "~" + host_name() + "~" + std::to_string(::getpid()) + "~";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = in_folder(folder, prefix + std::to_string(g_counter++) + kSuffix);
    // O_EXCL never follows a link and never takes over an existing file.
    const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return last_error();
    }
    struct stat st{};
    if (::fchmod(fd, static_cast<mode_t>(mode & 0777)) != 0 || ::fstat(fd, &st) != 0) {
      const std::error_code error = last_error();
      ::close(fd);
      ::unlink(temp.c_str());
      return error;
    }
    remember_created_file(temp, st);
    fd_ = fd;
    temp_path_ = temp;
    final_path_ = final_path;
    return {};
  }
  return std::make_error_code(std::errc::file_exists);
}

std::error_code PendingFile::commit(std::optional<std::uint64_t> expected_size, bool replace) {
  return finish(final_path_, expected_size, replace);
}

std::error_code PendingFile::commit_as(const std::string& final_path, std::optional<std::uint64_t> expected_size) {
  // A rename cannot cross file systems. The folders are compared as text, so "out/a" and "./out/b"
  // count as different.
  if (folder_of(final_path) != folder_of(temp_path_)) return std::make_error_code(std::errc::cross_device_link);
  return finish(final_path, expected_size, false);
}

std::error_code PendingFile::finish(const std::string& target, std::optional<std::uint64_t> expected_size,
                                    bool replace) {
  if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
  std::error_code error;
  struct stat mine{};
  struct stat named{};
  // EINTR repeats the flush; any other failure is kept in error, even if the extra fsync made by
  // the loop condition succeeds.
  while (::fsync(fd_) != 0 && !error)
    if (errno != EINTR) error = last_error();
  if (!error && ::fstat(fd_, &mine) != 0) error = last_error();
  if (!error && expected_size && static_cast<std::uint64_t>(mine.st_size) != *expected_size)
    error = std::make_error_code(std::errc::io_error);
  // The name must still reach the file written: nothing else is put in
  // place, and what someone put under the name is theirs to remove.
  if (!error && (::lstat(temp_path_.c_str(), &named) != 0 || named.st_dev != mine.st_dev ||
                 named.st_ino != mine.st_ino)) {
    // Lets go without unlinking: the name now leads to another file or to none, and resetting fd_
    // keeps abandon from deleting it.
    forget_created_file(temp_path_);
    ::close(fd_);
    fd_ = -1;
    temp_path_.clear();
    return std::make_error_code(std::errc::operation_not_permitted);
  }
  if (!error) {
    int rc;
    if (replace) {
      rc = ::rename(temp_path_.c_str(), target.c_str());
    } else {
      // Refuses an existing target in the same step as the move, leaving no gap in which a file
      // could appear and be overwritten.
      rc = ::renameat2(AT_FDCWD, temp_path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
      // A file system without the flag: a hard link never replaces either.
      if (rc != 0 && errno == EINVAL && ::link(temp_path_.c_str(), target.c_str()) == 0) {
        ::unlink(temp_path_.c_str());
        rc = 0;
      }
    }
    if (rc != 0) {
      error = last_error();
      // fd_ and temp_path_ stay set, so commit_as can try the next name, for example after
      // "r1.pdf" proved taken.
      if (!replace && error == std::errc::file_exists) return error;  // still pending: another name may do
    }
  }
  if (error) {
    abandon();
    return error;
  }
  forget_created_file(temp_path_);
  ::close(fd_);
  fd_ = -1;
  temp_path_.clear();
  final_path_ = target;
  // The file's own fsync does not cover its directory entry, so the folder is flushed to make the
  // rename durable. A failure here is not reported, as the file is already in place.
  sync_folder(folder_of(target));
  return {};
}

void PendingFile::abandon() noexcept {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  forget_created_file(temp_path_);
  ::unlink(temp_path_.c_str());
  temp_path_.clear();
}

bool is_pending_file_name(const std::string& name) { return parse(name).has_value(); }

int remove_abandoned_files(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return 0;
  const std::string host = host_name();
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::optional<PendingName> pending = parse(name);
    // A pid means something only on its own host, and kill with pid 0 would address the caller's
    // own process group.
    if (!pending || pending->host != host || pending->pid <= 0) continue;
    if (pending->pid == ::getpid()) continue;
    // Signal 0 only tests for existence. EPERM means the process exists under another user, so
    // only ESRCH counts as gone.
    if (::kill(static_cast<pid_t>(pending->pid), 0) == 0 || errno != ESRCH) continue;  // still running
    const std::string path = in_folder(folder.empty() ? "." : folder, name);
    struct stat st{};
    // Only plain files of this user: never a link, never someone else's file.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace brenvik::platform
