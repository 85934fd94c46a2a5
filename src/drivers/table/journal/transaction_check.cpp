#include "drivers/table/journal/transaction_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "drivers/table/journal/table_file.h"
#include "drivers/table/store/btree.h"
#include "drivers/table/store/engine_fault.h"
#include "drivers/table/store/entry_keys.h"
#include "drivers/table/store/open_mode.h"

namespace brenvik::table {
namespace {

std::string directory_part(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string{} : name.substr(0, slash + 1);
}

// Closes a descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class ControlOpen { kOpened, kAbsent, kRefused, kFailed };

// Opens the control file in the table file's directory without following a
// link (O_NOFOLLOW), without waiting on a fifo or device (O_NONBLOCK), and
// accepts only a regular file.
ControlOpen open_control(const std::string& path, int& fd_out) {
  const std::string directory = directory_part(path);
  const std::string base = path.substr(directory.size());
  const Descriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return errno == ENOENT ? ControlOpen::kAbsent : ControlOpen::kFailed;
  const int fd = ::openat(dir.get(), base.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    switch (errno) {
      case ENOENT: return ControlOpen::kAbsent;
      case ELOOP:
      case ENOTDIR:
      case ENXIO: return ControlOpen::kAbsent;  // a link or a socket: not a control file
      case EACCES:
      case EPERM:
      case EBUSY: return ControlOpen::kRefused;
      default: return ControlOpen::kFailed;
    }
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ControlOpen::kAbsent;
  }
  fd_out = fd;
  return ControlOpen::kOpened;
}

Bytes number_key(std::uint32_t number) {
  Bytes key(4);
  store_le32(key, 0, number);
  return key;
}

// 0 / 1 as transaction_check answers, for a vetted descriptor.
int control_holds(int fd, std::uint32_t number) {
  TableFile control;
  // The descriptor's own file, reached by its /proc name: whatever the name
  // in the directory points at by now, this is the file that was checked.
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  int answer = control.open(proc, open_mode::kReadOnly | open_mode::kDenyNone);
  // A real clock: the wait must end even under a test's fake clock.
  const auto until = std::chrono::steady_clock::now() + kControlOpenRetryTime;
  while (answer == 5 && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kControlOpenRetryPause);
    answer = control.open(proc, open_mode::kReadOnly | open_mode::kDenyNone);
  }
  if (answer != 0) return 1;
  int holds = 1;
  try {
    BTree tree(control);
    holds = tree.find_entry(number_key(number)) != nullptr ? 1 : 0;
  } catch (const EngineFault&) {
    holds = 1;
  }
  (void)control.close();
  return holds;
}

}  // namespace

std::string default_control_file_name(const std::string& table_file_name) {
  return directory_part(table_file_name) + std::string(kDefaultControlFileBaseName);
}

std::string control_file_for_marker(const std::string& table_file_name, const std::string& marker_name) {
  if (marker_name == kDefaultMarkerText) return default_control_file_name(table_file_name);
  const std::string directory = directory_part(table_file_name);
  if (directory_part(marker_name) != directory) return {};
  const std::string base = marker_name.substr(directory.size());
  if (base.empty() || base == "." || base == "..") return {};
  return marker_name;
}

// Keeps C7 for journals of a transaction (commit rules, commit_phases.cpp).
int transaction_check(TableFile& file) {
  BTree tree(file);
  const Bytes marker_key{entry_kind::kTransactionMarker};
  const TreeEntry* marker = tree.find_entry(marker_key);
  if (marker == nullptr) return 0;
  const std::optional<TransactionMarkerData> data = parse_transaction_marker(marker->data());
  if (!data) return 0;
  const std::string path = control_file_for_marker(file.physical().name(), data->control_file);
  if (path.empty()) return 0;
  int fd = -1;
  ControlOpen opened = open_control(path, fd);
  const auto until = std::chrono::steady_clock::now() + kControlOpenRetryTime;
  while (opened == ControlOpen::kRefused && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(kControlOpenRetryPause);
    opened = open_control(path, fd);
  }
  switch (opened) {
    case ControlOpen::kAbsent: return 0;
    case ControlOpen::kRefused:
    case ControlOpen::kFailed: return 1;
    case ControlOpen::kOpened: break;
  }
  const Descriptor held(fd);
  return control_holds(held.get(), data->transaction);
}

}  // namespace brenvik::table
