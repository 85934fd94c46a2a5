#pragma once
// Where printed pages go: a print job is begun with its name and copies,
// given its pages in order and ended. Every step answers a status; a sink
// that fails says so and why, and the caller ends the job as failed (a
// failed job is never reported as printed).

#include <cstddef>
#include <string>

#include "runtime/report/page_image.h"

namespace brenvik::runtime::report {

struct JobOptions {
  std::string name;  // the name the job is queued under
  int copies = 1;
  bool collate = false;
};

struct SinkStatus {
  bool ok = true;
  std::string message;  // why it failed, for the user
  static SinkStatus success() { return {}; }
  static SinkStatus failure(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

class PageQueue;

class PrintSink {
 public:
  virtual ~PrintSink() = default;
  [[nodiscard]] virtual SinkStatus begin_job(const JobOptions& options) = 0;
  [[nodiscard]] virtual SinkStatus page(const PageImage& page) = 0;
  // A page of a queue: the page made whole (page_queue.cpp). A sink that
  // only keeps pages to hand on shares the queued page instead.
  [[nodiscard]] virtual SinkStatus queued_page(const PageQueue& queue, std::size_t index);
  [[nodiscard]] virtual SinkStatus end_job() = 0;
  // Drops a job begun but not ended (after a failure); never fails.
  virtual void abort_job() = 0;
  // Whether the sink makes the copies of a job itself. A sink that does not
  // is given every copy as pages of its own.
  virtual bool makes_copies() const { return false; }
};

}  // namespace brenvik::runtime::report
