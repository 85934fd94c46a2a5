#pragma once
// Where a driver trace goes: a sink that takes whole lines. The trace opens
// one by the name it is started with; the default opener appends to a file
// of that name, and tests or a front end give an opener of their own.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brenvik::drivers {

class TraceSink {
 public:
  virtual ~TraceSink() = default;
  // One line, without its line end (the sink adds it).
  virtual void write_line(std::string_view line) = 0;
};

// Opens the sink for a trace name; null when it cannot be opened.
using TraceOpener = std::function<std::unique_ptr<TraceSink>(const std::string& name)>;

// Appends to the file `path`, creating it when missing (mode 0600: a trace
// holds record contents). Each line goes out in one write, so lines of two
// traces on one file do not interleave. Null when the file cannot be opened.
std::unique_ptr<TraceSink> open_trace_file(const std::string& path);

}  // namespace brenvik::drivers
