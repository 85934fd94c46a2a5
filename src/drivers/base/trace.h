#pragma once
// The trace of a file's driver operations: one object per control block,
// made at attach and named after the driver. It is off until a name is given
// (property 29443); then every operation on the file writes one line, unless
// the file's flags suppress it (runtime::kFileNoTrace).
//
// The trace is built only from what the control block shows to everyone:
// the owner (password) is a SecretText that offers its text to the cipher
// alone, so no line can carry it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drivers/base/driver_control_block.h"
#include "drivers/base/trace_sink.h"

namespace brenvik::drivers {

class TraceFile final : public DriverTrace {
 public:
  explicit TraceFile(std::string driver_name, TraceOpener opener = open_trace_file);

  // Starts writing to the sink `name` opens, replacing a running one. False
  // when it cannot be opened: the trace is then off. An empty name stops it.
  bool start_logging(std::string_view name);
  void stop_logging();
  bool logging() const { return sink_ != nullptr; }
  // The name being written to; empty when off.
  const std::string& name() const { return name_; }

  // The detail option: not 0 adds the record's contents to each operation's
  // line and, once for the file, its declaration.
  std::uint8_t detail() const { return detail_; }
  void set_detail(std::uint8_t value) { detail_ = value; }
  // A second option byte, kept and answered; it changes nothing written.
  std::uint8_t second_option() const { return second_option_; }
  void set_second_option(std::uint8_t value) { second_option_ = value; }

  // While logging: `text` as a line of its own (line ends in it become blanks).
  void write_text(std::string_view text);
  // While logging: `text` followed by `code` in decimal ("Locking failed with error 33").
  void message(std::string_view text, int code);
  // While logging: the line of one operation, whatever the file's flags say
  // (trace_operation below honours them).
  void write_op(const DrvFCB& block, const DrvKCB* key, int code, int error,
                std::chrono::microseconds elapsed);

 private:
  void put(std::string_view line);

  std::string driver_name_;
  TraceOpener opener_;
  std::unique_ptr<TraceSink> sink_;
  std::string name_;
  std::uint8_t detail_ = 0;
  std::uint8_t second_option_ = 0;
  bool declaration_written_ = false;
};

// The block's trace when it is a TraceFile; null otherwise.
TraceFile* trace_of(const DrvFCB& block);

// Whether operations on the file are traced now: a trace is logging and the
// file's flags do not suppress it.
bool operation_traced(const DrvFCB& block);

// The trace step of an operation: writes its line when operation_traced().
void trace_operation(const DrvFCB& block, const DrvKCB* key, int code, int error,
                     std::chrono::microseconds elapsed);

// For DriverProfile::make_trace: a TraceFile named after the block's driver,
// writing to files.
std::unique_ptr<DriverTrace> make_trace_file(DrvFCB& block);

// The text of one operation's line, and of the record and declaration lines
// that the detail option adds (trace_line.cpp).
namespace trace_text {
std::string operation_line(std::string_view driver, const DrvFCB& block, const DrvKCB* key, int code,
                           int error, std::chrono::microseconds elapsed);
std::string record_line(const DrvFCB& block);
std::string declaration_lines(const DrvFCB& block);  // lines joined by '\n'
// Bytes as a trace shows them: printable ASCII as is, others as \xNN.
std::string printable(std::string_view bytes);
}  // namespace trace_text

}  // namespace brenvik::drivers
