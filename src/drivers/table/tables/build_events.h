#pragma once
// What a BUILD tells the program while it runs: the driver plugs its BUILD
// window and its yield to the event loop in here, tests a fake.

#include <cstdint>

namespace brenvik::table {

enum class BuildStep {
  go_on,
  cancel,        // the user asked to stop: the BUILD answers 93
  table_closed,  // the table was closed meanwhile: the BUILD ends at once, no error
};

class BuildEvents {
 public:
  virtual ~BuildEvents() = default;
  // The progress in percent (also in the control block's progress word);
  // the program's events run during this call.
  virtual BuildStep progress(std::uint16_t percent) = 0;
  // The end of a BUILD, its error (0 for none) already posted; true when the
  // user cancelled.
  virtual bool finished(int error) = 0;
};

}  // namespace brenvik::table
