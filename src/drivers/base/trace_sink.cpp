#include "drivers/base/trace_sink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace brenvik::drivers {
namespace {

class FileTraceSink final : public TraceSink {
 public:
  explicit FileTraceSink(int fd) : fd_(fd) {}
  ~FileTraceSink() override { ::close(fd_); }
  FileTraceSink(const FileTraceSink&) = delete;
  FileTraceSink& operator=(const FileTraceSink&) = delete;

  void write_line(std::string_view line) override {
    std::string out(line);
    out.push_back('\n');
    const char* p = out.data();
    std::size_t left = out.size();
    // A trace that cannot be written must not fail the operation it traces:
    // a write error drops the rest of the line.
    while (left > 0) {
      const ssize_t n = ::write(fd_, p, left);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<TraceSink> open_trace_file(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return nullptr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  return std::make_unique<FileTraceSink>(fd);
}

}  // namespace brenvik::drivers
