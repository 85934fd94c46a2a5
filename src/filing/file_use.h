#pragma once
// One use of a file object for the length of a scope: opened on entry (the
// file object reports a failure), given back on exit.

#include "dictionary/dictionary_file.h"

namespace brenvik::filing {

class FileUse {
 public:
  explicit FileUse(framework::FileAccess& file) : file_(file), opened_(file.Open() == 0) {}
  ~FileUse() {
    if (opened_) file_.Close();
  }
  FileUse(const FileUse&) = delete;
  FileUse& operator=(const FileUse&) = delete;

  bool opened() const { return opened_; }
  // Gives the use back now (before a file is removed).
  void close() {
    if (opened_) file_.Close();
    opened_ = false;
  }

 private:
  framework::FileAccess& file_;
  bool opened_;
};

}  // namespace brenvik::filing
