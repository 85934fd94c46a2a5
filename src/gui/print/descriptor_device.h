#pragma once
// A write-only QIODevice over a file descriptor the caller keeps open (the
// PDF sink's temporary file): every write goes straight to the file at the
// device's position and is checked, and the first failure is kept with the
// system's own reason, which Qt's file devices lose.

#include <QIODevice>
#include <system_error>

namespace brenvik::gui {

class DescriptorDevice final : public QIODevice {
 public:
  explicit DescriptorDevice(int fd) : fd_(fd) {}
  bool isSequential() const override { return false; }
  qint64 size() const override;
  // The first write that failed (none when every one arrived in full).
  const std::error_code& failure() const { return failure_; }
  // One past the last byte written: what the file must hold.
  qint64 written_end() const { return end_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override;

 private:
  int fd_;
  std::error_code failure_;
  qint64 end_ = 0;
};

}  // namespace brenvik::gui
