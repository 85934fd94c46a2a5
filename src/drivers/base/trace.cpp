/*
 * Writes driver operations as text lines to a sink that exists only while logging is on. The usual
 * path is trace_operation, which finds the block's trace, checks that it is logging and not
 * suppressed, and calls write_op; that takes its texts from trace_text and passes them line by
 * line to put. The sink and its name are set and cleared together.
 */
#include "drivers/base/trace.h"

#include <utility>

#include "runtime/file_control_block.h"

namespace brenvik::drivers {

TraceFile::TraceFile(std::string driver_name, TraceOpener opener)
    : driver_name_(std::move(driver_name)), opener_(std::move(opener)) {}

bool TraceFile::start_logging(std::string_view name) {
  stop_logging();
  if (name.empty() || !opener_) return false;
  std::string n(name);
  std::unique_ptr<TraceSink> sink = opener_(n);
  if (sink == nullptr) return false;
  sink_ = std::move(sink);
  name_ = std::move(n);
  return true;
}

void TraceFile::stop_logging() {
  sink_.reset();
  name_.clear();
}

void TraceFile::put(std::string_view line) {
  if (sink_ != nullptr) sink_->write_line(line);
}

void TraceFile::write_text(std::string_view text) {
  if (!logging()) return;
  std::string line(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  put(line);
}

void TraceFile::message(std::string_view text, int code) {
  if (!logging()) return;
  write_text(std::string(text) + std::to_string(code));
}

void TraceFile::write_op(const DrvFCB& block, const DrvKCB* key, int code, int error,
                         std::chrono::microseconds elapsed) {
  if (!logging()) return;
  // stop_logging does not reset the flag, so a later restart writes no second declaration. Detail
  // switched on while logging puts the declaration before the next operation.
  if (detail_ != 0 && !declaration_written_) {
    declaration_written_ = true;
    const std::string lines = trace_text::declaration_lines(block);
    std::size_t start = 0;
    while (start < lines.size()) {
      // The last line has no line end, so its end becomes the text's size and start then passes
      // it, which ends the loop.
      std::size_t end = lines.find('\n', start);
      if (end == std::string::npos) end = lines.size();
      put(std::string_view(lines).substr(start, end - start));
      start = end + 1;
    }
  }
  put(trace_text::operation_line(driver_name_, block, key, code, error, elapsed));
  if (detail_ != 0) put(trace_text::record_line(block));
}

TraceFile* trace_of(const DrvFCB& block) { return dynamic_cast<TraceFile*>(block.trace.get()); }

bool operation_traced(const DrvFCB& block) {
  const TraceFile* trace = trace_of(block);
  if (trace == nullptr || !trace->logging()) return false;
  // A block without a file has no flags that could suppress its trace.
  return block.file == nullptr || (block.file->flags & runtime::kFileNoTrace) == 0;
}

void trace_operation(const DrvFCB& block, const DrvKCB* key, int code, int error,
                     std::chrono::microseconds elapsed) {
  // operation_traced has already found the trace to be non-null, so the pointer can be used
  // untested.
  if (operation_traced(block)) trace_of(block)->write_op(block, key, code, error, elapsed);
}

std::unique_ptr<DriverTrace> make_trace_file(DrvFCB& block) {
  std::string name = block.profile != nullptr ? std::string(block.profile->name) : std::string();
  return std::make_unique<TraceFile>(std::move(name));
}

}  // namespace brenvik::drivers
