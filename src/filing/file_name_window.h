#pragma once
// The "Internet File Name" window: the operator chooses the return type
// (kept in the transmitter record), the submission number and a random
// number, and sees the XML return's name they give. OK is accepted only
// with a return type of 1 to 3, a submission number of 1 to 999 and a drawn
// random number; it then sets G:XMLFILENAMESHORT and G:XMLFileName and
// writes the return type back to the transmitter record.

#include <cstdint>
#include <string>

#include "runtime/window_system.h"

namespace brenvik::filing {

struct FileNameAnswer {
  // 1: closed through OK with every choice acceptable; 2 otherwise (also
  // when there is no transmitter record and the window never opened).
  std::uint8_t answer = 0;
  std::int32_t random_number = 0;
  std::string return_type;  // "1" to "3"
  // The return's name as accepted, and its path (G:DataPath followed by it):
  // this run's, carried through the run whatever another run accepts later.
  std::string file_name;
  std::string path;
};

// Runs the window on the calling thread.
FileNameAnswer RevCanFileName(runtime::WindowSystem& system);

}  // namespace brenvik::filing
