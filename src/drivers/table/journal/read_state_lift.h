#pragma once
// Lets the engine itself change entries of a file that its caller left in
// read state (a transaction marker that goes with a commit), and puts the
// state back when the scope ends.

#include "drivers/table/journal/table_file.h"

namespace brenvik::table {

class ReadStateLift {
 public:
  explicit ReadStateLift(TableFile& file) : file_(file), was_(file.read_state()) { file_.set_read_state(false); }
  ~ReadStateLift() { file_.set_read_state(was_); }
  ReadStateLift(const ReadStateLift&) = delete;
  ReadStateLift& operator=(const ReadStateLift&) = delete;

 private:
  TableFile& file_;
  bool was_;
};

}  // namespace brenvik::table
