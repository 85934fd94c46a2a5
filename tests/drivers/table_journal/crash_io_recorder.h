#pragma once
// Records every change the table engine makes to the files of one folder:
// writes (the bytes as they reached the disk), flushes and truncations, in
// the order made. A crash at any moment is then a prefix of this list.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "drivers/table/store/byte_order.h"
#include "drivers/table/store/physical_file.h"

namespace brenvik::table::crash {

struct IoOp {
  enum class Kind { write, flush, truncate };
  Kind kind = Kind::write;
  std::string file;           // the name inside the recorded folder
  std::uint64_t offset = 0;   // write: where; truncate: the new length
  Bytes bytes;                // write only
};

// Installed process-wide for its lifetime (one at a time). Files outside
// `folder` are not recorded.
class IoRecorder final : public IoObserver {
 public:
  explicit IoRecorder(std::string folder);
  ~IoRecorder() override;
  IoRecorder(const IoRecorder&) = delete;
  IoRecorder& operator=(const IoRecorder&) = delete;

  void on_write(const std::string& name, std::uint64_t offset, std::span<const std::byte> bytes) override;
  void on_flush(const std::string& name) override;
  void on_truncate(const std::string& name, std::uint64_t length) override;

  // Stops recording; what was recorded stays.
  void stop();
  std::vector<IoOp> ops() const;

 private:
  bool inside(const std::string& name, std::string& file) const;
  void add(IoOp op);

  std::string folder_;  // ends in "/"
  mutable std::mutex mutex_;
  bool recording_ = true;
  std::vector<IoOp> ops_;
};

std::string describe(const IoOp& op);

}  // namespace brenvik::table::crash
