/*
 * Puts each write at the device's position, repeating short writes until all bytes are taken; the
 * first failure is kept and refuses every later write.
 */
#include "gui/print/descriptor_device.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace brenvik::gui {

qint64 DescriptorDevice::size() const {
  struct stat st{};
  return ::fstat(fd_, &st) == 0 ? static_cast<qint64>(st.st_size) : 0;
}

qint64 DescriptorDevice::writeData(const char* data, qint64 length) {
  if (failure_) return -1;
  qint64 done = 0;
  while (done < length) {
    const ssize_t n = ::pwrite(fd_, data + done, static_cast<std::size_t>(length - done), pos() + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A device that takes nothing without saying why is full all the same.
      failure_ = n < 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::no_space_on_device);
      setErrorString(QString::fromStdString(failure_.message()));
      return -1;
    }
    done += n;
  }
  // A write after a seek back must not shorten this: four bytes at 100 after writing up to 900
  // leave it at 900.
  end_ = std::max(end_, pos() + done);
  return done;
}

}  // namespace brenvik::gui
