/*
 * Listens to the physical file layer and turns each callback about a file directly inside the
 * folder into an IoOp, in order of arrival. The constructor installs the object as observer and
 * the destructor clears it, so it must live as long as the I/O it is to see. One mutex guards the
 * list and the recording flag.
 */
#include "drivers/table_journal/crash_io_recorder.h"

namespace brenvik::table::crash {

IoRecorder::IoRecorder(std::string folder) : folder_(std::move(folder)) {
  // The slash keeps siblings apart: without it, folder /t/rec would also match /t/rec2/T.BQT.
  if (folder_.empty() || folder_.back() != '/') folder_ += '/';
  // Installed last, because callbacks may arrive from here on and inside() reads folder_ without
  // the mutex.
  PhysicalFile::set_io_observer(this);
}

IoRecorder::~IoRecorder() { PhysicalFile::set_io_observer(nullptr); }

void IoRecorder::stop() {
  std::lock_guard lock(mutex_);
  recording_ = false;
}

std::vector<IoOp> IoRecorder::ops() const {
  std::lock_guard lock(mutex_);
  return ops_;
}

bool IoRecorder::inside(const std::string& name, std::string& file) const {
  if (name.compare(0, folder_.size(), folder_) != 0) return false;
  file = name.substr(folder_.size());
  // A further slash means a file in a subfolder, which is not recorded.
  return file.find('/') == std::string::npos;
}

void IoRecorder::add(IoOp op) {
  std::lock_guard lock(mutex_);
  if (recording_) ops_.push_back(std::move(op));
}

void IoRecorder::on_write(const std::string& name, std::uint64_t offset, std::span<const std::byte> bytes) {
  IoOp op{IoOp::Kind::write, {}, offset, {}};
  if (!inside(name, op.file)) return;
  const auto* first = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The span only views the caller's memory, so the bytes are copied.
  op.bytes.assign(first, first + bytes.size());
  add(std::move(op));
}

void IoRecorder::on_flush(const std::string& name) {
  IoOp op{IoOp::Kind::flush, {}, 0, {}};
  if (inside(name, op.file)) add(std::move(op));
}

void IoRecorder::on_truncate(const std::string& name, std::uint64_t length) {
  IoOp op{IoOp::Kind::truncate, {}, length, {}};
  if (inside(name, op.file)) add(std::move(op));
}

std::string describe(const IoOp& op) {
  switch (op.kind) {
    case IoOp::Kind::write:
      return "write " + op.file + " @" + std::to_string(op.offset) + " +" + std::to_string(op.bytes.size());
    case IoOp::Kind::flush: return "flush " + op.file;
    case IoOp::Kind::truncate: return "truncate " + op.file + " to " + std::to_string(op.offset);
  }
  return "?";
}

}  // namespace brenvik::table::crash
