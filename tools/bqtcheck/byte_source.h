#pragma once
// Read-only access to the bytes of the file under check: a file read with
// pread (never written, never locked) or a buffer already in memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace brenvik::bqtcheck {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t size() const = 0;
  // Reads exactly `length` bytes at `offset`, which the caller has checked lie
  // within size(). False (with `error` set) when the system fails the read.
  virtual bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out,
                    std::string& error) const = 0;
};

class BufferSource final : public ByteSource {
 public:
  explicit BufferSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out,
            std::string& error) const override;

 private:
  std::span<const std::uint8_t> bytes_;
};

class FileSource final : public ByteSource {
 public:
  // Opens `path` read-only; nullptr with `error` set when that fails or the
  // path is not a regular file (a FIFO or device would block or never end).
  static std::unique_ptr<FileSource> open(const std::string& path, std::string& error);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::uint64_t size() const override { return size_; }
  bool read(std::uint64_t offset, std::size_t length, std::uint8_t* out,
            std::string& error) const override;

 private:
  FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

// Reads [offset, offset + length) into a vector; the caller has checked bounds.
bool read_bytes(const ByteSource& source, std::uint64_t offset, std::size_t length,
                std::vector<std::uint8_t>& out, std::string& error);

}  // namespace brenvik::bqtcheck
